// Stand-in for the Core Foundation API the macOS adapter uses, written for the compile check from
// Apple's documentation; never used to build the product. Pages followed:
//   https://developer.apple.com/documentation/corefoundation/cfrunloop
//   https://developer.apple.com/documentation/corefoundation/cfrunloopobserver
//   https://developer.apple.com/documentation/corefoundation/cfrunloopsource
//   https://developer.apple.com/documentation/corefoundation/cfrunlooptimer
//   https://developer.apple.com/documentation/corefoundation/cfrunloopactivity
//   https://developer.apple.com/documentation/corefoundation/1521153-cfrelease
//   https://developer.apple.com/documentation/corefoundation/1543542-cfabsolutetimegetcurrent
//   https://developer.apple.com/documentation/corefoundation/1542985-cfrunloopperformblock
#pragma once

#include <stdint.h>

#pragma clang assume_nonnull begin

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned long CFOptionFlags;
typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;
typedef const void* CFTypeRef;

// Toll-free bridged with NSString: converting needs a bridged cast under ARC.
typedef const struct __attribute__((objc_bridge(NSString))) __CFString* CFStringRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopObserver* CFRunLoopObserverRef;
typedef struct __CFRunLoopSource* CFRunLoopSourceRef;
typedef struct __CFRunLoopTimer* CFRunLoopTimerRef;
typedef CFStringRef CFRunLoopMode;

extern const CFAllocatorRef _Nullable kCFAllocatorDefault;
extern const CFRunLoopMode kCFRunLoopCommonModes;
extern const CFRunLoopMode kCFRunLoopDefaultMode;

void CFRelease(CFTypeRef cf);
CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

// An options type (CF_OPTIONS): in C++ the type is the integer type itself and its flags an
// unnamed enumeration of that type, so flags combine with | into a CFRunLoopActivity.
#ifdef __cplusplus
typedef CFOptionFlags CFRunLoopActivity;
enum __attribute__((flag_enum)) : CFOptionFlags {
#else
typedef enum __attribute__((flag_enum)) CFRunLoopActivity : CFOptionFlags CFRunLoopActivity;
enum __attribute__((flag_enum)) CFRunLoopActivity : CFOptionFlags {
#endif
    kCFRunLoopEntry = (1UL << 0),
    kCFRunLoopBeforeTimers = (1UL << 1),
    kCFRunLoopBeforeSources = (1UL << 2),
    kCFRunLoopBeforeWaiting = (1UL << 5),
    kCFRunLoopAfterWaiting = (1UL << 6),
    kCFRunLoopExit = (1UL << 7),
    kCFRunLoopAllActivities = 0x0FFFFFFFU
};

CFRunLoopRef CFRunLoopGetMain(void);
CFRunLoopRef CFRunLoopGetCurrent(void);
void CFRunLoopWakeUp(CFRunLoopRef rl);
void CFRunLoopPerformBlock(CFRunLoopRef rl, CFTypeRef _Nullable mode, void (^block)(void));

typedef struct {
    CFIndex version;
    void* _Nullable info;
    const void* _Nonnull (*_Nullable retain)(const void* info);
    void (*_Nullable release)(const void* info);
    CFStringRef _Nonnull (*_Nullable copyDescription)(const void* info);
} CFRunLoopObserverContext;

typedef void (*CFRunLoopObserverCallBack)(CFRunLoopObserverRef observer, CFRunLoopActivity activity,
                                          void* _Nullable info);

CFRunLoopObserverRef _Nullable CFRunLoopObserverCreate(CFAllocatorRef _Nullable allocator, CFOptionFlags activities,
                                                       Boolean repeats, CFIndex order,
                                                       CFRunLoopObserverCallBack callout,
                                                       CFRunLoopObserverContext* _Nullable context);
void CFRunLoopAddObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFRunLoopMode mode);
void CFRunLoopRemoveObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFRunLoopMode mode);
void CFRunLoopObserverInvalidate(CFRunLoopObserverRef observer);

typedef struct {
    CFIndex version;
    void* _Nullable info;
    const void* _Nullable (*_Nullable retain)(const void* _Nullable info);
    void (*_Nullable release)(const void* _Nullable info);
    CFStringRef _Nullable (*_Nullable copyDescription)(const void* _Nullable info);
    Boolean (*_Nullable equal)(const void* _Nullable info1, const void* _Nullable info2);
    uintptr_t (*_Nullable hash)(const void* _Nullable info);
    void (*_Nullable schedule)(void* _Nullable info, CFRunLoopRef rl, CFRunLoopMode mode);
    void (*_Nullable cancel)(void* _Nullable info, CFRunLoopRef rl, CFRunLoopMode mode);
    void (*_Nullable perform)(void* _Nullable info);
} CFRunLoopSourceContext;

CFRunLoopSourceRef _Nullable CFRunLoopSourceCreate(CFAllocatorRef _Nullable allocator, CFIndex order,
                                                   CFRunLoopSourceContext* context);
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);

typedef struct {
    CFIndex version;
    void* _Nullable info;
    const void* _Nonnull (*_Nullable retain)(const void* info);
    void (*_Nullable release)(const void* info);
    CFStringRef _Nonnull (*_Nullable copyDescription)(const void* info);
} CFRunLoopTimerContext;

typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* _Nullable info);

CFRunLoopTimerRef _Nullable CFRunLoopTimerCreate(CFAllocatorRef _Nullable allocator, CFAbsoluteTime fireDate,
                                                 CFTimeInterval interval, CFOptionFlags flags, CFIndex order,
                                                 CFRunLoopTimerCallBack callout,
                                                 CFRunLoopTimerContext* _Nullable context);
void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode);
void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate);
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);

#ifdef __cplusplus
}
#endif

#pragma clang assume_nonnull end
