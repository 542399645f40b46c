// Signal handlers connected on behalf of one owner and disconnected when it goes: the objects
// may outlive it (the window still holds the web view), and must not call back into freed memory.
#pragma once

#include <glib-object.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace nesk::gtk {

class SignalConnections {
public:
    SignalConnections() = default;
    SignalConnections(const SignalConnections&) = delete;
    SignalConnections& operator=(const SignalConnections&) = delete;
    ~SignalConnections() {
        for (auto& [object, id] : handlers_) g_signal_handler_disconnect(object, id);
    }

    gulong connect(gpointer object, const char* signal, GCallback callback, gpointer data) {
        const gulong id = g_signal_connect(object, signal, callback, data);
        handlers_.emplace_back(object, id);
        return id;
    }

    void disconnect(gulong id) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.second == id; });
        if (it == handlers_.end()) return;
        g_signal_handler_disconnect(it->first, id);
        handlers_.erase(it);
    }

private:
    std::vector<std::pair<gpointer, gulong>> handlers_;
};

}  // namespace nesk::gtk
