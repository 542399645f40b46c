// Scripts the engine runs at the start of every document, before the page's own.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace nesk::gtk {

// `world` names an isolated script world; none is the page's own world.
void add_user_script(WebKitUserContentManager* content, const std::string& source, bool main_frame_only,
                     const char* world = nullptr);

}  // namespace nesk::gtk
