#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/application_appearance.hpp"

#include "shell/macos/conversions.hpp"
#include "shell/system_appearance.hpp"

namespace nesk::macos {
namespace {

// Posted by the system, across processes, whenever the user switches between light and dark.
NSString* const kThemeChangedNotification = @"AppleInterfaceThemeChangedNotification";

}  // namespace

Theme system_theme() {
    NSAppearance* effective = NSApp.effectiveAppearance;
    NSAppearanceName match =
        [effective bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
    SystemAppearance appearance = SystemAppearance::Unmatched;
    if ([match isEqualToString:NSAppearanceNameDarkAqua])
        appearance = SystemAppearance::Dark;
    else if ([match isEqualToString:NSAppearanceNameAqua])
        appearance = SystemAppearance::Light;
    return theme_from_system_appearance(appearance);
}

void apply_theme(NSWindow* window, Theme theme) {
    window.appearance =
        [NSAppearance appearanceNamed:theme == Theme::Dark ? NSAppearanceNameDarkAqua : NSAppearanceNameAqua];
}

SystemThemeObserver::SystemThemeObserver(std::function<void()> changed) {
    // Distributed notifications arrive on the observing thread's run loop; the main queue makes
    // the main thread the one that hears it, whoever registered.
    token_ = [[NSDistributedNotificationCenter defaultCenter]
        addObserverForName:kThemeChangedNotification
                    object:nil
                     queue:[NSOperationQueue mainQueue]
                usingBlock:^(NSNotification*) {
                  guarded("the appearance observer", [&] {
                      if (changed) changed();
                  });
                }];
}

SystemThemeObserver::~SystemThemeObserver() {
    if (token_) [[NSDistributedNotificationCenter defaultCenter] removeObserver:token_];
}

}  // namespace nesk::macos
