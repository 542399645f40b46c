// The default menu against its tables: bar order, items, titles, keys, identifiers, About.
#include "shell/linux/menu_linux.hpp"
#include "shell/app/menu_model.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

AppIdentity nesk_identity() {
    AppIdentity id;
    id.name = "NESK";
    id.version = "0.1.0";
    id.versionNumbers = {0, 1, 0, std::nullopt, std::nullopt};
    id.identifier = "chat.nesk-messenger.nesk";
    return id;
}

// "—" for a separator, "Title (key mask)" otherwise.
std::string describe(const MenuItem& item) {
    if (item.kind == MenuItemKind::Separator) return "—";
    std::string out = item.title;
    if (item.key) out += " (" + std::string(1, item.key->key) + " " + std::to_string(item.key->modifier_mask) + ")";
    if (item.kind == MenuItemKind::Submenu || item.kind == MenuItemKind::Services) out += " ▸";
    return out;
}

std::vector<std::string> describe_children(const MenuItem& menu) {
    std::vector<std::string> out;
    for (const auto& c : menu.children) out.push_back(describe(c));
    return out;
}

TEST(DefaultMenu, BarAndItemsAsTheUserSeesThem) {
    MenuIdCounter ids;
    MenuModel menu = build_default_menu(nesk_identity(), "NESK", ids);
    constexpr auto cmd = menu_modifier::command, shift = menu_modifier::shift, ctrl = menu_modifier::control,
                   opt = menu_modifier::option;
    auto k = [](std::uint32_t m) { return std::to_string(m); };

    ASSERT_EQ(describe_children(menu.bar),
              (std::vector<std::string>{"NESK ▸", "File ▸", "Edit ▸", "View ▸", "Window ▸", "Help ▸"}));
    const auto& bar = menu.bar.children;
    EXPECT_EQ(describe_children(bar[0]),
              (std::vector<std::string>{"About NESK", "—", "Services ▸", "—", "Hide NESK (h " + k(cmd) + ")",
                                        "Hide Others (h " + k(opt | cmd) + ")", "—", "Quit NESK (q " + k(cmd) + ")"}));
    EXPECT_EQ(describe_children(bar[1]), (std::vector<std::string>{"Close Window (w " + k(cmd) + ")"}));
    EXPECT_EQ(describe_children(bar[2]),
              (std::vector<std::string>{"Undo (z " + k(cmd) + ")", "Redo (z " + k(shift | cmd) + ")", "—",
                                        "Cut (x " + k(cmd) + ")", "Copy (c " + k(cmd) + ")", "Paste (v " + k(cmd) + ")",
                                        "Select All (a " + k(cmd) + ")"}));
    EXPECT_EQ(describe_children(bar[3]), (std::vector<std::string>{"Toggle Full Screen (f " + k(ctrl | cmd) + ")"}));
    EXPECT_EQ(describe_children(bar[4]), (std::vector<std::string>{"Minimize (m " + k(cmd) + ")", "Zoom", "—",
                                                                   "Close Window (w " + k(cmd) + ")"}));
    EXPECT_TRUE(bar[5].children.empty());
    EXPECT_TRUE(bar[0].children[2].children.empty()) << "Services carries an empty submenu";

    EXPECT_EQ(bar[4].id, kWindowMenuId);
    EXPECT_EQ(bar[5].id, kHelpMenuId);
    EXPECT_EQ(menu.bar.find(kWindowMenuId), &bar[4]);
    EXPECT_EQ(menu.bar.find("nope"), nullptr);
    for (const auto& m : bar) {
        EXPECT_TRUE(m.enabled);
        for (const auto& item : m.children) EXPECT_TRUE(item.enabled) << item.title;
    }
}

TEST(DefaultMenu, IdentifiersFollowTheBuildOrder) {
    MenuIdCounter ids;
    MenuModel menu = build_default_menu(nesk_identity(), "NESK", ids);
    const auto& bar = menu.bar.children;
    auto child_ids = [](const MenuItem& m) {
        std::vector<std::string> out;
        for (const auto& c : m.children) out.push_back(c.id);
        return out;
    };
    // Window items first, then the application menu's items, the menu itself, File, Edit, View.
    EXPECT_EQ(child_ids(bar[4]), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(child_ids(bar[0]), (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(bar[0].id, "13");
    EXPECT_EQ(child_ids(bar[1]), (std::vector<std::string>{"14"}));
    EXPECT_EQ(bar[1].id, "15");
    EXPECT_EQ(child_ids(bar[2]), (std::vector<std::string>{"16", "17", "18", "19", "20", "21", "22"}));
    EXPECT_EQ(bar[2].id, "23");
    EXPECT_EQ(child_ids(bar[3]), (std::vector<std::string>{"24"}));
    EXPECT_EQ(bar[3].id, "25");
    EXPECT_EQ(menu.bar.id, "26");

    // The counter is the process's: a second menu continues where the first stopped.
    MenuModel again = build_default_menu(nesk_identity(), "NESK", ids);
    EXPECT_EQ(again.bar.children[4].children[0].id, "27");
    EXPECT_EQ(again.bar.children[4].id, kWindowMenuId);
}

TEST(DefaultMenu, TitlesWithMnemonicsAndMissingNames) {
    EXPECT_EQ(strip_mnemonics("C&lose Window"), "Close Window");
    EXPECT_EQ(strip_mnemonics("R&&D"), "R&D");
    EXPECT_EQ(strip_mnemonics("&&&x&"), "&x");
    EXPECT_EQ(strip_mnemonics("&&&&"), "&&");

    MenuIdCounter ids;
    AppIdentity id = nesk_identity();
    id.name = "A&B && C";
    MenuModel menu = build_default_menu(id, "A&B && C", ids);
    const auto& app = menu.bar.children[0];
    EXPECT_EQ(app.title, "AB & C");
    EXPECT_EQ(app.children[0].title, "About AB & C");
    EXPECT_EQ(app.children[4].title, "Hide AB & C");
    EXPECT_EQ(app.children[7].title, "Quit AB & C");

    MenuModel nameless = build_default_menu(nesk_identity(), std::nullopt, ids);
    const auto& items = nameless.bar.children[0].children;
    EXPECT_EQ(items[0].title, "About ");
    EXPECT_EQ(items[4].title, "Hide ");
    EXPECT_EQ(items[7].title, "Quit ");
    EXPECT_EQ(nameless.bar.children[0].title, "NESK") << "the menu's own title is the product name";
}

TEST(DefaultMenu, AboutInfoFromTheIdentity) {
    MenuIdCounter ids;
    MenuModel menu = build_default_menu(nesk_identity(), "NESK", ids);
    const MenuItem& about = menu.bar.children[0].children[0];
    ASSERT_EQ(about.kind, MenuItemKind::About);
    ASSERT_TRUE(about.about);
    EXPECT_EQ(about.about->name, "NESK");
    EXPECT_EQ(about.about->version, "0.1.0");
    EXPECT_FALSE(about.about->short_version || about.about->authors || about.about->comments ||
                 about.about->copyright || about.about->license || about.about->website || about.about->website_label ||
                 about.about->credits || about.about->icon);

    AppIdentity pre = nesk_identity();
    pre.version = "2.3.4-beta+7";
    pre.versionNumbers = {2, 3, 4, "beta", "7"};
    EXPECT_EQ(about_info_from(pre).version, "2.3.4") << "major.minor.patch only";
}

TEST(DefaultMenu, ModifierMasks) {
    EXPECT_EQ(modifier_mask({.shift = true}), 1u << 17);
    EXPECT_EQ(modifier_mask({.control = true}), 1u << 18);
    EXPECT_EQ(modifier_mask({.option = true}), 1u << 19);
    EXPECT_EQ(modifier_mask({.command = true}), 1u << 20);
    EXPECT_EQ(modifier_mask({.meta = true}), 1u << 20);
    EXPECT_EQ(modifier_mask({.control = true, .meta = true}), (1u << 18) | (1u << 20));
}

TEST(LinuxMenu, ShownItemsAndShortcuts) {
    EXPECT_FALSE(shown_on_linux(MenuItemKind::Services));
    EXPECT_FALSE(shown_on_linux(MenuItemKind::Hide));
    EXPECT_FALSE(shown_on_linux(MenuItemKind::HideOthers));
    EXPECT_TRUE(shown_on_linux(MenuItemKind::Quit));

    MenuIdCounter ids;
    MenuModel menu = build_default_menu(nesk_identity(), "NESK", ids);
    struct Case {
        LinuxAccelerator pressed;
        MenuItemKind kind;  // Separator: nothing
    } cases[] = {
        {{'q', true}, MenuItemKind::Quit},
        {{'Q', true}, MenuItemKind::Quit},
        {{'w', true}, MenuItemKind::CloseWindow},
        {{'z', true}, MenuItemKind::Undo},
        {{'z', true, true}, MenuItemKind::Redo},
        {{'c', true}, MenuItemKind::Copy},
        {{'a', true}, MenuItemKind::SelectAll},
        {{'m', true}, MenuItemKind::Minimize},
        {{.function_key = 11}, MenuItemKind::FullScreen},
        {{'f', true}, MenuItemKind::Separator},  // Ctrl+F stays the page's Find key
        {{'h', true}, MenuItemKind::Separator},  // Hide is not on the Linux bar
        {{'h', true, false, true}, MenuItemKind::Separator},
        {{'q', false}, MenuItemKind::Separator},
        {{'c', true, false, true}, MenuItemKind::Separator},
    };
    for (const auto& c : cases) {
        const MenuItem* hit = find_linux_shortcut(menu.bar, c.pressed);
        if (c.kind == MenuItemKind::Separator) {
            EXPECT_EQ(hit, nullptr) << c.pressed.key;
        } else {
            ASSERT_NE(hit, nullptr) << c.pressed.key;
            EXPECT_EQ(hit->kind, c.kind) << c.pressed.key;
        }
    }
    auto kinds = [](const MenuItem& m) {
        std::vector<MenuItemKind> out;
        for (const MenuItem* c : linux_children(m)) out.push_back(c->kind);
        return out;
    };
    using K = MenuItemKind;
    EXPECT_EQ(kinds(menu.bar.children[0]), (std::vector<K>{K::About, K::Separator, K::Quit}));
    EXPECT_EQ(kinds(menu.bar.children[2]).size(), 7u);
    MenuItem odd;
    odd.children = {make_standard_item(K::Separator, "", ids), make_standard_item(K::Hide, "", ids),
                    make_standard_item(K::Copy, "", ids), make_standard_item(K::Separator, "", ids)};
    EXPECT_EQ(kinds(odd), (std::vector<K>{K::Copy})) << "no leading or trailing separator";

    EXPECT_EQ(find_linux_shortcut(menu.bar, {'w', true})->id, menu.bar.children[1].children[0].id)
        << "Close Window is found in File first";

    std::vector<std::string> bar;
    for (const MenuItem* m : linux_children(menu.bar)) bar.push_back(m->title);
    EXPECT_EQ(bar, (std::vector<std::string>{"NESK", "File", "Edit", "View", "Window"})) << "no empty Help menu";
}

TEST(LinuxMenu, ShortcutsMatchOnEveryKeyboardLayout) {
    MenuIdCounter ids;
    MenuModel menu = build_default_menu(nesk_identity(), "NESK", ids);
    // Ctrl + the key where Q sits on a Russian layout reads as a Cyrillic letter, which the
    // toolkit hands over as a key without a Latin character (key 0 here).
    const LinuxAccelerator cyrillic{0, true};
    const LinuxAccelerator latin_q[] = {{'q', true}};
    const MenuItem* hit = find_linux_shortcut(menu.bar, cyrillic, latin_q);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->kind, MenuItemKind::Quit);

    // The active layout's reading wins over another layout's: on a Latin layout whose key at
    // the position of "w" types "z", Ctrl+that key is Undo, not Close Window.
    const LinuxAccelerator w_on_other[] = {{'w', true}};
    hit = find_linux_shortcut(menu.bar, LinuxAccelerator{'z', true}, w_on_other);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->kind, MenuItemKind::Undo);

    EXPECT_EQ(find_linux_shortcut(menu.bar, cyrillic, {}), nullptr);
    const LinuxAccelerator unbound[] = {{'j', true}};
    EXPECT_EQ(find_linux_shortcut(menu.bar, cyrillic, unbound), nullptr);
}

}  // namespace
}  // namespace nesk
