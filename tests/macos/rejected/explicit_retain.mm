// expect: ARC forbids explicit message send of 'retain'
// Manual reference counting under ARC: the compiler owns retain and release.
#import <AppKit/AppKit.h>

void keep(NSWindow* window) {
    [window retain];
}
