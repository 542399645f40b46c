#include "shell/gtk/ipc_relay.hpp"

#include <stdexcept>
#include <string>

#include "shell/app/fatal.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/user_scripts.hpp"
#include "shell/linux/ipc_relay.hpp"

namespace nesk::gtk {

IpcRelay::IpcRelay(WebKitUserContentManager* content, const PageMessageChannel& channel, PageMessageHandler handler)
    : handler_(std::move(handler)) {
    add_user_script(content, page_message_relay_script(channel), true, kIpcRelayWorld);
    if (!webkit_user_content_manager_register_script_message_handler_in_world(content, channel.name, kIpcRelayWorld)) {
        throw std::runtime_error(std::string("failed to register the \"") + channel.name + "\" page-message handler");
    }
    const std::string signal = std::string("script-message-received::") + channel.name;
    signals_.connect(content, signal.c_str(), G_CALLBACK(guarded<&IpcRelay::on_message>), this);
}

void IpcRelay::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<IpcRelay*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(value)) return;
    GlibPtr<JSCValue> text(jsc_value_object_get_property(value, "text"));
    GlibPtr<JSCValue> url(jsc_value_object_get_property(value, "url"));
    if (!jsc_value_is_string(text.get()) || !jsc_value_is_string(url.get()) || !self->handler_) return;
    GlibString t(jsc_value_to_string(text.get()));
    GlibString u(jsc_value_to_string(url.get()));
    self->handler_(t.get(), u.get());
}

}  // namespace nesk::gtk
