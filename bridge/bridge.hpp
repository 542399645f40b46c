// The bridge as start-up and the platform web views meet it: page scripts, both transports and
// event delivery, all on the main thread.
#pragma once

#include "access/access_policy.hpp"
#include "bridge/bridge_key.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/event_delivery.hpp"
#include "bridge/module_registry.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/scheme_transport.hpp"
#include "port/page_event.hpp"
#include "port/web_view_port.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

class Bridge {
public:
    // The live web view with that label, or null when it is gone.
    using WebViewFinder = std::function<WebViewHandle*(std::string_view webview_label)>;

    // Renders the request script with `key` once; `os_name` is "macos" or "linux".
    Bridge(BridgeKey key, std::shared_ptr<const AccessPolicy> policy, std::shared_ptr<ModuleRegistry> modules,
           WebViewFinder find_webview, std::string os_name, PageScriptSettings settings = {});

    // The scripts for a new web view, in installation order. Also records which window shows
    // the web view, for the access check and for event delivery.
    std::vector<InitScript> page_scripts(std::string_view window_label, std::string_view webview_label,
                                         std::string_view ipc_forward_js = webkit_ipc_forward_js());

    // Serves one "ipc" scheme request; `respond` is called at most once, and never for a
    // request with a wrong key. `read_body` is called only once every header has passed.
    void handle_scheme_request(std::string_view webview_label, const HttpRequest& request, const BodyReader& read_body,
                               const SchemeResponder& respond);

    // Serves one text posted to the "ipc" page-message channel by the frame at `frame_url`;
    // answers by evaluating a script in that web view.
    void handle_page_message(std::string_view webview_label, std::string_view text, std::string_view frame_url);

    // Evaluates the delivery script in the window's web view when the page listens for it.
    void deliver_event(const PageEvent& event);
    PageEventSink event_sink();

    bool has_listener(std::string_view event, std::string_view window_label) const;

    const std::string& request_script() const { return request_script_; }
    EventListeners& listeners() { return listeners_; }

private:
    struct Labels {
        Bridge* bridge;
        std::string window;
        std::string_view webview;
    };
    static DispatchFn dispatch_for(const Labels& labels);
    std::string window_of(std::string_view webview_label) const;

    Dispatcher dispatcher_;
    std::shared_ptr<ModuleRegistry> modules_;
    WebViewFinder find_webview_;
    std::string os_name_;
    PageScriptSettings settings_;
    std::string request_script_;
    std::map<std::string, std::string, std::less<>> window_of_webview_;
    EventListeners listeners_;
};

}  // namespace nesk::bridge
