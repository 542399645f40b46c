// How the application names itself to a freedesktop desktop. The launcher entry, the running
// window and the session bus must all use one name, or the dock shows a generic icon.
#pragma once

#include <string>

#include "config/app_identity.hpp"

namespace nesk {

struct DesktopIdentity {
    std::string program_name;    // the toolkit's program name: the window's WM_CLASS instance
    std::string window_class;    // the window's WM_CLASS class; the entry's StartupWMClass
    std::string application_id;  // the session-bus name and Wayland app id
    std::string desktop_file;    // file name of the launcher entry, "<id>.desktop"
    std::string icon_name;       // themed icon name, without extension
    std::string display_name;    // shown in launchers and notifications
};

// Everything derives from the reverse-DNS identifier, which never changes between releases.
DesktopIdentity desktop_identity(const AppIdentity& identity);

}  // namespace nesk
