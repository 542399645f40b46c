// The application's default menu as a platform-neutral model: kinds, titles, key equivalents,
// modifier masks and identifiers, which each platform renders.
#pragma once

#include "config/app_identity.hpp"
#include "base/rgba_image.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

enum class MenuItemKind {
    Separator,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Minimize,
    Maximize,
    FullScreen,
    Hide,
    HideOthers,
    CloseWindow,
    Quit,
    About,
    Services,
    Submenu,  // a titled list of items; the menu bar is one too
};

// Modifier-mask bits, by the values of the macOS event modifier flags.
namespace menu_modifier {
inline constexpr std::uint32_t shift = 1u << 17;
inline constexpr std::uint32_t control = 1u << 18;
inline constexpr std::uint32_t option = 1u << 19;
inline constexpr std::uint32_t command = 1u << 20;
}  // namespace menu_modifier

// The modifiers a shortcut names; Meta means Command.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
    bool meta = false;
};
std::uint32_t modifier_mask(const Modifiers& modifiers);

struct KeyEquivalent {
    char key = 0;                     // lower case
    std::uint32_t modifier_mask = 0;  // menu_modifier bits
    bool operator==(const KeyEquivalent&) const = default;
};

// What the About item shows. Every field is optional; the platform shows those it knows.
struct AboutInfo {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> short_version;
    std::optional<std::string> authors;
    std::optional<std::string> comments;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> website;
    std::optional<std::string> website_label;
    std::optional<std::string> credits;
    std::optional<RgbaImage> icon;
};

AboutInfo about_info_from(const AppIdentity& identity);

struct MenuItem {
    std::string id;
    std::string title;  // as shown: mnemonic markers removed
    bool enabled = true;
    MenuItemKind kind = MenuItemKind::Separator;
    std::optional<KeyEquivalent> key;
    std::optional<AboutInfo> about;  // About only
    std::vector<MenuItem> children;  // Submenu only; Services carries an empty one of its own

    const MenuItem* find(std::string_view id) const;
};

inline constexpr std::string_view kWindowMenuId = "__shell_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__shell_help_menu__";

// The menu bar: a submenu whose children are the bar's menus.
struct MenuModel {
    MenuItem bar;
};

// Hands out menu identifiers: the decimal form of a counter that starts at 1.
class MenuIdCounter {
public:
    std::string next() { return std::to_string(next_.fetch_add(1)); }

private:
    std::atomic<std::uint64_t> next_{1};
};

// The one counter of the process.
MenuIdCounter& process_menu_ids();

// The title a kind is stored with, before mnemonic markers are removed; `app_name` completes
// About, Hide and Quit.
std::string stored_title(MenuItemKind kind, std::string_view app_name);
// "&&" becomes "&"; every other "&" is dropped.
std::string strip_mnemonics(std::string_view title);
std::optional<KeyEquivalent> key_equivalent(MenuItemKind kind);

// A standard item of `kind` with its own identifier from `ids`.
MenuItem make_standard_item(MenuItemKind kind, std::string_view app_name, MenuIdCounter& ids,
                            std::optional<AboutInfo> about = std::nullopt);

// The default menu bar: application (titled with the product name), File, Edit, View, Window,
// Help. `localized_app_name` completes About, Hide and Quit; absent leaves just the word and
// its trailing space. Identifiers come from `ids` in build order.
MenuModel build_default_menu(const AppIdentity& identity, std::optional<std::string> localized_app_name,
                             MenuIdCounter& ids);
MenuModel build_default_menu(const AppIdentity& identity, std::optional<std::string> localized_app_name);

}  // namespace nesk
