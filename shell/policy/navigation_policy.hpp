// What the web view answers when the page navigates, receives a response or starts a download.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace nesk {

enum class NavigationActionPolicy { Cancel, Allow, Download };
enum class NavigationResponsePolicy { Allow, Download };
enum class DownloadStartPolicy { Cancel, Keep };

// Decides whether a navigation to a URL goes ahead. Every member may be left empty: an empty
// application handler or module list refuses nothing.
struct NavigationCheck {
    // The application's own handler; answers true to allow.
    std::function<bool(std::string_view url)> app_handler;
    // Whether the web view is registered under its label yet; modules are asked only then.
    std::function<bool()> view_registered;
    // The shell modules, in registration order; each answers true to allow.
    std::vector<std::function<bool(std::string_view url)>> modules;

    bool allows(std::string_view url) const;
};

// `marked_as_download`: the engine flagged the action as a download (a `download` link).
// The target frame plays no part: sub-frames are decided like the top level.
NavigationActionPolicy decide_navigation_action(bool marked_as_download, bool has_download_handler,
                                                std::string_view url, const NavigationCheck& check);

// A response the view cannot display is handed to a download handler when there is one;
// otherwise it is allowed and the engine ends the load without saving anything.
NavigationResponsePolicy decide_navigation_response(bool can_show_mime_type, bool has_download_handler);

// Downloads that reach the engine anyway are stopped before anything is written unless a
// download handler takes them.
DownloadStartPolicy decide_download_start(bool has_download_handler);

}  // namespace nesk
