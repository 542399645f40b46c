// expect: cast of Objective-C pointer type 'NSObject *' to C pointer type 'void *' requires a bridged cast
// An object handed to a Core Foundation context without saying who owns it.
#import <AppKit/AppKit.h>
#import <CoreFoundation/CoreFoundation.h>

static void on_activity(CFRunLoopObserverRef, CFRunLoopActivity, void*) {}

void observe(NSObject* owner) {
    CFRunLoopObserverContext context{};
    context.info = (void*)owner;
    CFRunLoopObserverCreate(kCFAllocatorDefault, kCFRunLoopBeforeWaiting, true, 0, on_activity, &context);
}
