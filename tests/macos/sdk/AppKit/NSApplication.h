// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsapplication
//   https://developer.apple.com/documentation/appkit/nsapp
//   https://developer.apple.com/documentation/appkit/nsapplication/activationpolicy-swift.enum
//   https://developer.apple.com/documentation/appkit/nsapplication/activate(ignoringotherapps:)
//   https://developer.apple.com/documentation/appkit/nsapplication/activate()
//   https://developer.apple.com/documentation/appkit/nsapplication/stop(_:)
//   https://developer.apple.com/documentation/appkit/nsapplication/postevent(_:atstart:)
//   https://developer.apple.com/documentation/appkit/nsapplication/orderfrontstandardaboutpanel(options:)
//   https://developer.apple.com/documentation/appkit/nsapplication/aboutpaneloptionkey
//   https://developer.apple.com/documentation/appkit/nsapplicationdelegate
//   https://developer.apple.com/documentation/appkit/nsapplication/docktile
//   https://developer.apple.com/documentation/appkit/nsapplication/didbecomeactivenotification
#pragma once

#import <AppKit/NSAppearance.h>
#import <AppKit/NSDockTile.h>
#import <AppKit/NSEvent.h>
#import <AppKit/NSMenu.h>
#import <AppKit/NSResponder.h>
#import <AppKit/NSWindow.h>

#pragma clang assume_nonnull begin

@protocol NSApplicationDelegate;

typedef NS_ENUM(NSInteger, NSApplicationActivationPolicy) {
    NSApplicationActivationPolicyRegular = 0,
    NSApplicationActivationPolicyAccessory = 1,
    NSApplicationActivationPolicyProhibited = 2,
};

typedef NSString* NSAboutPanelOptionKey;
extern NSAboutPanelOptionKey const NSAboutPanelOptionCredits __attribute__((availability(macos, introduced = 10.13)));
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName
    __attribute__((availability(macos, introduced = 10.13)));
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationIcon
    __attribute__((availability(macos, introduced = 10.13)));
extern NSAboutPanelOptionKey const NSAboutPanelOptionVersion __attribute__((availability(macos, introduced = 10.13)));
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion
    __attribute__((availability(macos, introduced = 10.13)));

@interface NSApplication : NSResponder <NSAppearanceCustomization>
@property(class, readonly, strong) __kindof NSApplication* sharedApplication;
@property(nullable, weak) id<NSApplicationDelegate> delegate;
@property(nullable, readonly, weak) NSWindow* keyWindow;
@property(nullable, strong) NSMenu* mainMenu;
@property(nullable, strong) NSMenu* windowsMenu;
@property(nullable, strong) NSMenu* servicesMenu;
@property(nullable, strong) NSMenu* helpMenu;
@property(readonly, getter=isRunning) BOOL running;
@property(readonly, strong) NSDockTile* dockTile;

- (void)run;
- (void)stop:(nullable id)sender;
- (void)terminate:(nullable id)sender;
- (void)sendEvent:(NSEvent*)event;
- (void)postEvent:(NSEvent*)event atStart:(BOOL)flag;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)activateIgnoringOtherApps:(BOOL)flag
    __attribute__((availability(macos, introduced = 10.0, deprecated = 14.0, message = "Use -activate instead")));
- (void)activate __attribute__((availability(macos, introduced = 14.0)));
- (void)hide:(nullable id)sender;
- (void)hideOtherApplications:(nullable id)sender;
- (void)orderFrontStandardAboutPanel:(nullable id)sender;
- (void)orderFrontStandardAboutPanelWithOptions:(NSDictionary<NSAboutPanelOptionKey, id>*)optionsDictionary;
@end

extern __kindof NSApplication* _Null_unspecified NSApp;

extern NSNotificationName const NSApplicationDidBecomeActiveNotification;

@protocol NSApplicationDelegate <NSObject>
@optional
- (void)applicationDidFinishLaunching:(NSNotification*)notification;
- (void)applicationWillTerminate:(NSNotification*)notification;
- (void)application:(NSApplication*)application openURLs:(NSArray<NSURL*>*)urls
    __attribute__((availability(macos, introduced = 10.13)));
- (BOOL)application:(NSApplication*)application willContinueUserActivityWithType:(NSString*)userActivityType;
- (BOOL)application:(NSApplication*)application
    continueUserActivity:(NSUserActivity*)userActivity
      restorationHandler:(void (^)(NSArray<id<NSUserActivityRestoring>>* restorableObjects))restorationHandler;
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag;
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app
    __attribute__((availability(macos, introduced = 12.0)));
@end

#pragma clang assume_nonnull end
