// The engine settings of a web view: the core's fixed settings and the spec's own.
#pragma once

#include <webkit2/webkit2.h>

#include "config/window_spec.hpp"
#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

GlibPtr<WebKitSettings> make_web_view_settings(const WindowSpec& spec);

}  // namespace nesk::gtk
