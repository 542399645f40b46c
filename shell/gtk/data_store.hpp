// The web view's website data: the persistent store under the user's data and cache folders,
// named by the application identifier, or an ephemeral one, as the core chooses for the spec.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "config/window_spec.hpp"
#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

// Throws std::runtime_error when the identifier cannot name the folders.
GlibPtr<WebKitWebsiteDataManager> make_website_data_manager(const WindowSpec& spec, std::string_view app_identifier);

}  // namespace nesk::gtk
