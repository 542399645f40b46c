#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/menu.hpp"

#include <memory>

#include "shell/apple/about_panel.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/macos/window.hpp"

// Undo and Redo go to whatever in the responder chain answers them (the web view for the page);
// AppKit's public headers declare no class with these actions, so they are named here.
@protocol NeskEditingActions
- (void)undo:(id)sender;
- (void)redo:(id)sender;
@end

// Every item of the default menu; the About item is its own target and carries the panel's
// options as its represented object (nil: the standard panel). AppKit may copy menu items
// shallowly, so the class adds no instance variables of its own.
@interface NeskMenuItem : NSMenuItem
- (void)fireMenuItemAction:(id)sender;
@end

namespace nesk::macos {
namespace {

NSImage* ns_image(const RgbaImage& icon) {
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) return nil;
    NSBitmapImageRep* bitmap = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                                       pixelsWide:icon.width
                                                                       pixelsHigh:icon.height
                                                                    bitsPerSample:8
                                                                  samplesPerPixel:4
                                                                         hasAlpha:YES
                                                                         isPlanar:NO
                                                                   colorSpaceName:NSDeviceRGBColorSpace
                                                                     bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                                                      bytesPerRow:icon.width * 4
                                                                     bitsPerPixel:32];
    if (!bitmap || !bitmap.bitmapData) return nil;
    std::copy(icon.rgba.begin(), icon.rgba.begin() + std::size_t{icon.width} * icon.height * 4, bitmap.bitmapData);
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(icon.width, icon.height)];
    [image addRepresentation:bitmap];
    return image;
}

NSAboutPanelOptionKey about_key(AboutPanelField field) {
    switch (field) {
        case AboutPanelField::ApplicationName: return NSAboutPanelOptionApplicationName;
        case AboutPanelField::ApplicationVersion: return NSAboutPanelOptionApplicationVersion;
        case AboutPanelField::Version: return NSAboutPanelOptionVersion;
        // The panel reads a copyright under this plain key; it has no named constant.
        case AboutPanelField::Copyright: return @"Copyright";
        case AboutPanelField::ApplicationIcon: return NSAboutPanelOptionApplicationIcon;
        case AboutPanelField::Credits: return NSAboutPanelOptionCredits;
    }
    return NSAboutPanelOptionApplicationName;
}

// The About panel's options for `about`; nil for the standard panel.
NSDictionary<NSAboutPanelOptionKey, id>* about_panel_options(const std::optional<AboutInfo>& about) {
    if (!about) return nil;
    NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
    for (const AboutPanelEntry& entry : about_panel_entries(*about)) {
        id value = nil;
        switch (entry.field) {
            case AboutPanelField::ApplicationIcon: value = about->icon ? ns_image(*about->icon) : nil; break;
            case AboutPanelField::Credits:
                value = [[NSAttributedString alloc] initWithString:ns_string(entry.text)];
                break;
            default: value = ns_string(entry.text); break;
        }
        if (value) options[about_key(entry.field)] = value;
    }
    return [options copy];
}

// The AppKit action each standard item sends along the responder chain.
SEL action_of(MenuItemKind kind) {
    switch (kind) {
        case MenuItemKind::Copy: return @selector(copy:);
        case MenuItemKind::Cut: return @selector(cut:);
        case MenuItemKind::Paste: return @selector(paste:);
        case MenuItemKind::SelectAll: return @selector(selectAll:);
        case MenuItemKind::Undo: return @selector(undo:);
        case MenuItemKind::Redo: return @selector(redo:);
        case MenuItemKind::Minimize: return @selector(performMiniaturize:);
        case MenuItemKind::Maximize: return @selector(performZoom:);
        case MenuItemKind::FullScreen: return @selector(toggleFullScreen:);
        case MenuItemKind::Hide: return @selector(hide:);
        case MenuItemKind::HideOthers: return @selector(hideOtherApplications:);
        // The key window closes, whichever it is (NeskWindow asks the core without the alert).
        case MenuItemKind::CloseWindow: return @selector(performClose:);
        case MenuItemKind::Quit: return @selector(terminate:);
        case MenuItemKind::About: return @selector(fireMenuItemAction:);
        case MenuItemKind::Services:
        case MenuItemKind::Separator:
        case MenuItemKind::Submenu: return nullptr;
    }
    return nullptr;
}

NSMenu* build_submenu(const MenuItem& submenu);

NSMenuItem* build_item(const MenuItem& item) {
    if (item.kind == MenuItemKind::Separator) return [NSMenuItem separatorItem];

    NSString* key = item.key ? ns_string(std::string(1, item.key->key)) : @"";
    NeskMenuItem* ns_item = [[NeskMenuItem alloc] initWithTitle:ns_string(item.title)
                                                         action:action_of(item.kind)
                                                  keyEquivalent:key];
    ns_item.keyEquivalentModifierMask = static_cast<NSEventModifierFlags>(item.key ? item.key->modifier_mask : 0);
    if (item.kind == MenuItemKind::About) {
        ns_item.target = ns_item;
        ns_item.representedObject = about_panel_options(item.about);
    }
    ns_item.enabled = item.enabled;
    if (item.kind == MenuItemKind::Services) {
        NSMenu* services = [[NSMenu alloc] initWithTitle:ns_string(item.title)];
        services.autoenablesItems = NO;
        ns_item.submenu = services;
        NSApp.servicesMenu = services;
    } else if (item.kind == MenuItemKind::Submenu) {
        ns_item.submenu = build_submenu(item);
    }
    return ns_item;
}

NSMenu* build_submenu(const MenuItem& submenu) {
    NSMenu* menu = [[NSMenu alloc] initWithTitle:ns_string(submenu.title)];
    // Items are never greyed out by AppKit's validation, only by their own enabled flag.
    menu.autoenablesItems = NO;
    for (const MenuItem& child : submenu.children) [menu addItem:build_item(child)];
    return menu;
}

// The NSMenu of the bar's submenu with `id`, or nil.
NSMenu* find_submenu(NSMenu* bar, const MenuModel& model, std::string_view wanted) {
    for (std::size_t i = 0; i < model.bar.children.size(); ++i) {
        const MenuItem& item = model.bar.children[i];
        if (item.id != wanted) continue;
        if (item.kind != MenuItemKind::Submenu || static_cast<NSInteger>(i) >= bar.numberOfItems) return nil;
        return [bar itemAtIndex:static_cast<NSInteger>(i)].submenu;
    }
    return nil;
}

}  // namespace

std::optional<std::string> localized_application_name() {
    return optional_string([NSRunningApplication currentApplication].localizedName);
}

NSMenu* build_menu_bar(const MenuModel& model) {
    assert_main_thread("The menu");
    return build_submenu(model.bar);
}

void install_main_menu(NSMenu* bar, const MenuModel& model) {
    assert_main_thread("The menu");
    NSApp.mainMenu = bar;
    if (NSMenu* windows = find_submenu(bar, model, kWindowMenuId)) NSApp.windowsMenu = windows;
    if (NSMenu* help = find_submenu(bar, model, kHelpMenuId)) NSApp.helpMenu = help;
}

}  // namespace nesk::macos

@implementation NeskMenuItem

- (void)fireMenuItemAction:(id)sender {
    NSDictionary<NSAboutPanelOptionKey, id>* options = self.representedObject;
    if (options)
        [NSApp orderFrontStandardAboutPanelWithOptions:options];
    else
        [NSApp orderFrontStandardAboutPanel:nil];
}

@end
