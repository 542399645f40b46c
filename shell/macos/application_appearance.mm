#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/application_appearance.hpp"

#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/apple/system_appearance.hpp"

// Hears the application's effective appearance change by key-value observing. The system's
// "AppleInterfaceThemeChangedNotification" arrives before the effective appearance has flipped,
// so reading it then gives the old theme; a change of the property itself does not.
@interface NeskAppearanceObserver : NSObject
@property(nonatomic, copy) void (^changed)(void);
@end

namespace {
// Marks this observer's own registration among the application's observers.
char kEffectiveAppearanceContext;
NSString* const kEffectiveAppearance = @"effectiveAppearance";
}  // namespace

@implementation NeskAppearanceObserver

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
    if (context != &kEffectiveAppearanceContext) {
        [super observeValueForKeyPath:keyPath ofObject:object change:change context:context];
        return;
    }
    void (^changed)(void) = self.changed;
    if (!changed) return;
    // Heard on the thread that changed the property; the event loop is the main thread's.
    if (nesk::on_main_thread())
        changed();
    else
        [[NSOperationQueue mainQueue] addOperationWithBlock:changed];
}

@end

namespace nesk::macos {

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
    NeskAppearanceObserver* observer = [[NeskAppearanceObserver alloc] init];
    observer.changed = ^{
        from_toolkit([&] {
            if (changed) changed();
        });
    };
    [NSApp addObserver:observer forKeyPath:kEffectiveAppearance options:0 context:&kEffectiveAppearanceContext];
    token_ = observer;
}

SystemThemeObserver::~SystemThemeObserver() {
    if (token_) [NSApp removeObserver:token_ forKeyPath:kEffectiveAppearance context:&kEffectiveAppearanceContext];
}

}  // namespace nesk::macos
