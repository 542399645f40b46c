// expect: no visible @interface for 'NSWindow' declares the selector 'makeKeyAndOrderFrnt:'
// A message the receiver's class does not declare: on a Mac it raises at run time.
#import <AppKit/AppKit.h>

void show(NSWindow* window) {
    [window makeKeyAndOrderFrnt:nil];
}
