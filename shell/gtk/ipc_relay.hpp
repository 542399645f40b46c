// The GTK side of a page-message channel (see shell/linux/ipc_relay.hpp): the relay script and the
// message handler in their isolated world, and each message handed on with the main frame's own
// location.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connections.hpp"
#include "shell/linux/ipc_relay.hpp"
#include "port/web_view_port.hpp"

namespace nesk::gtk {

class IpcRelay {
public:
    // Adds the relay before the page scripts that send on `channel`, so they work from the
    // page's first script on. Throws std::runtime_error when the handler cannot be registered.
    IpcRelay(WebKitUserContentManager* content, const PageMessageChannel& channel, PageMessageHandler handler);

private:
    static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

    PageMessageHandler handler_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
