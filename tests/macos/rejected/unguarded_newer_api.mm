// expect: 'activate' is only available on macOS 14.0 or newer
// An API newer than the deployment target, called without an availability check.
#import <AppKit/AppKit.h>

void bring_forward() {
  [NSApp activate];
}
