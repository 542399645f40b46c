// The default menu as the application's main menu (an Objective-C++ header): every item a
// standard AppKit item whose action travels the responder chain, About the standard panel.
#pragma once

#import <AppKit/AppKit.h>

#include <optional>
#include <string>

#include "shell/app/menu_model.hpp"

namespace nesk::macos {

// The running application's localized name, or absent when the system has none.
std::optional<std::string> localized_application_name();

// Builds the menu bar from `model`. Main thread only.
NSMenu* build_menu_bar(const MenuModel& model);

// Installs `bar` as the main menu and names its Window and Help menus to the system (a missing
// or non-submenu item is skipped). Main thread only.
void install_main_menu(NSMenu* bar, const MenuModel& model);

}  // namespace nesk::macos
