#include "shell/app/menu_model.hpp"

namespace nesk {

std::uint32_t modifier_mask(const Modifiers& m) {
    std::uint32_t mask = 0;
    if (m.shift) mask |= menu_modifier::shift;
    if (m.control) mask |= menu_modifier::control;
    if (m.option) mask |= menu_modifier::option;
    if (m.command || m.meta) mask |= menu_modifier::command;
    return mask;
}

AboutInfo about_info_from(const AppIdentity& identity) {
    AboutInfo info;
    info.name = identity.name;
    info.version = std::to_string(identity.versionNumbers.major) + "." + std::to_string(identity.versionNumbers.minor) +
                   "." + std::to_string(identity.versionNumbers.patch);
    return info;
}

const MenuItem* MenuItem::find(std::string_view wanted) const {
    if (id == wanted) return this;
    for (const auto& child : children) {
        if (const MenuItem* hit = child.find(wanted)) return hit;
    }
    return nullptr;
}

MenuIdCounter& process_menu_ids() {
    static MenuIdCounter ids;
    return ids;
}

std::string stored_title(MenuItemKind kind, std::string_view app_name) {
    switch (kind) {
        case MenuItemKind::Separator: return {};
        case MenuItemKind::Copy: return "&Copy";
        case MenuItemKind::Cut: return "Cu&t";
        case MenuItemKind::Paste: return "&Paste";
        case MenuItemKind::SelectAll: return "Select &All";
        case MenuItemKind::Undo: return "Undo";
        case MenuItemKind::Redo: return "Redo";
        case MenuItemKind::Minimize: return "&Minimize";
        case MenuItemKind::Maximize: return "Zoom";
        case MenuItemKind::FullScreen: return "Toggle Full Screen";
        case MenuItemKind::Hide: return "Hide " + std::string(app_name);
        case MenuItemKind::HideOthers: return "Hide Others";
        case MenuItemKind::CloseWindow: return "C&lose Window";
        case MenuItemKind::Quit: return "Quit " + std::string(app_name);
        case MenuItemKind::About: return "About " + std::string(app_name);
        case MenuItemKind::Services: return "Services";
        case MenuItemKind::Submenu: return {};
    }
    return {};
}

std::string strip_mnemonics(std::string_view title) {
    std::string out;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] != '&') {
            out += title[i];
        } else if (i + 1 < title.size() && title[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

std::optional<KeyEquivalent> key_equivalent(MenuItemKind kind) {
    const std::uint32_t cmd = modifier_mask({.command = true});
    switch (kind) {
        case MenuItemKind::Copy: return KeyEquivalent{'c', cmd};
        case MenuItemKind::Cut: return KeyEquivalent{'x', cmd};
        case MenuItemKind::Paste: return KeyEquivalent{'v', cmd};
        case MenuItemKind::SelectAll: return KeyEquivalent{'a', cmd};
        case MenuItemKind::Undo: return KeyEquivalent{'z', cmd};
        case MenuItemKind::Redo: return KeyEquivalent{'z', modifier_mask({.shift = true, .command = true})};
        case MenuItemKind::Minimize: return KeyEquivalent{'m', cmd};
        case MenuItemKind::FullScreen: return KeyEquivalent{'f', modifier_mask({.control = true, .meta = true})};
        case MenuItemKind::Hide: return KeyEquivalent{'h', cmd};
        case MenuItemKind::HideOthers: return KeyEquivalent{'h', modifier_mask({.option = true, .command = true})};
        case MenuItemKind::CloseWindow: return KeyEquivalent{'w', cmd};
        case MenuItemKind::Quit: return KeyEquivalent{'q', cmd};
        default: return std::nullopt;
    }
}

MenuItem make_standard_item(MenuItemKind kind, std::string_view app_name, MenuIdCounter& ids,
                            std::optional<AboutInfo> about) {
    MenuItem item;
    item.id = ids.next();
    item.kind = kind;
    item.title = strip_mnemonics(stored_title(kind, app_name));
    item.key = key_equivalent(kind);
    if (kind == MenuItemKind::About) item.about = std::move(about);
    return item;
}

namespace {

// Children are made before the submenu that holds them, so they take the lower identifiers.
MenuItem submenu(std::string_view title, std::vector<MenuItem> children, MenuIdCounter& ids,
                 std::optional<std::string_view> explicit_id = std::nullopt) {
    MenuItem menu;
    menu.id = explicit_id ? std::string(*explicit_id) : ids.next();
    menu.title = strip_mnemonics(title);
    menu.kind = MenuItemKind::Submenu;
    menu.children = std::move(children);
    return menu;
}

}  // namespace

MenuModel build_default_menu(const AppIdentity& identity, std::optional<std::string> localized_app_name,
                             MenuIdCounter& ids) {
    const std::string name = localized_app_name.value_or(std::string());
    auto item = [&](MenuItemKind kind) { return make_standard_item(kind, name, ids); };
    using K = MenuItemKind;

    AboutInfo about = about_info_from(identity);

    std::vector<MenuItem> window_items;
    for (K k : {K::Minimize, K::Maximize, K::Separator, K::CloseWindow}) window_items.push_back(item(k));
    MenuItem window_menu = submenu("Window", std::move(window_items), ids, kWindowMenuId);

    MenuItem help_menu = submenu("Help", {}, ids, kHelpMenuId);

    std::vector<MenuItem> app_items;
    app_items.push_back(make_standard_item(K::About, name, ids, std::move(about)));
    for (K k : {K::Separator, K::Services, K::Separator, K::Hide, K::HideOthers, K::Separator, K::Quit}) {
        app_items.push_back(item(k));
    }
    MenuItem app_menu = submenu(identity.name, std::move(app_items), ids);

    std::vector<MenuItem> file_items;
    file_items.push_back(item(K::CloseWindow));
    MenuItem file_menu = submenu("File", std::move(file_items), ids);

    std::vector<MenuItem> edit_items;
    for (K k : {K::Undo, K::Redo, K::Separator, K::Cut, K::Copy, K::Paste, K::SelectAll}) edit_items.push_back(item(k));
    MenuItem edit_menu = submenu("Edit", std::move(edit_items), ids);

    std::vector<MenuItem> view_items;
    view_items.push_back(item(K::FullScreen));
    MenuItem view_menu = submenu("View", std::move(view_items), ids);

    std::vector<MenuItem> bar_items;
    for (MenuItem* m : {&app_menu, &file_menu, &edit_menu, &view_menu, &window_menu, &help_menu}) {
        bar_items.push_back(std::move(*m));
    }
    return MenuModel{submenu("", std::move(bar_items), ids)};
}

MenuModel build_default_menu(const AppIdentity& identity, std::optional<std::string> localized_app_name) {
    return build_default_menu(identity, std::move(localized_app_name), process_menu_ids());
}

}  // namespace nesk
