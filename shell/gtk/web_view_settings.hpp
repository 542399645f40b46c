// The engine settings and site policies of a web view: the core's fixed settings and the spec's own.
#pragma once

#include <webkit2/webkit2.h>

#include "config/window_spec.hpp"
#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

// `mock_capture_devices`: the engine's stand-in camera and microphone instead of the real ones
// (the end-to-end tests' program only).
GlibPtr<WebKitSettings> make_web_view_settings(const WindowSpec& spec, bool mock_capture_devices);

// The site policies the view is built with (a construct-only property): the engine's second
// say over media that starts by itself.
GlibPtr<WebKitWebsitePolicies> make_website_policies();

}  // namespace nesk::gtk
