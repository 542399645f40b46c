// expect: no viable conversion from 'NSRect'
// A rectangle where the API takes a size.
#import <AppKit/AppKit.h>

void resize(NSWindow* window) {
    [window setContentSize:window.frame];
}
