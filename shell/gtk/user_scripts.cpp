#include "shell/gtk/user_scripts.hpp"

#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

void add_user_script(WebKitUserContentManager* content, const std::string& source, bool main_frame_only,
                     const char* world) {
    const WebKitUserContentInjectedFrames frames =
        main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    GlibPtr<WebKitUserScript, webkit_user_script_unref> script(
        world ? webkit_user_script_new_for_world(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                 world, nullptr, nullptr)
              : webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                       nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace nesk::gtk
