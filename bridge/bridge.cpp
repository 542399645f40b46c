/*
 * Connects web views to command dispatch and carries events back to them. Creating a view's page
 * scripts records its window; both transports look that window up, bundle it with the view's label
 * and pass a dispatch function to the serving code. Scheme answers go out through the responder,
 * page-message answers as a script evaluated in the view. Events use the same window record, so a
 * view whose scripts were never requested here receives none.
 */
#include "bridge/bridge.hpp"

#include "bridge/message_transport.hpp"

namespace nesk::bridge {

// `modules` is copied into the dispatcher before being moved into `modules_`, so both share one
// registry. The request script reads the member `os_name_` because the parameter is already moved
// from; this relies on the declaration order of the members.
Bridge::Bridge(BridgeKey key, std::shared_ptr<const AccessPolicy> policy, std::shared_ptr<ModuleRegistry> modules,
               WebViewFinder find_webview, std::string os_name, PageScriptSettings settings)
    : dispatcher_(key, std::move(policy), modules),
      modules_(std::move(modules)),
      find_webview_(std::move(find_webview)),
      os_name_(std::move(os_name)),
      settings_(std::move(settings)),
      request_script_(render_request_script(key, os_name_)) {}

std::vector<InitScript> Bridge::page_scripts(std::string_view window_label, std::string_view webview_label,
                                             std::string_view ipc_forward_js) {
    // Asking again for a known label replaces its window instead of keeping the old one.
    window_of_webview_.insert_or_assign(std::string(webview_label), std::string(window_label));
    PageScriptInputs inputs;
    inputs.window_label = window_label;
    inputs.webview_label = webview_label;
    inputs.ipc_forward_js = ipc_forward_js;
    inputs.request_script = request_script_;
    inputs.module_scripts = modules_->page_scripts(os_name_);
    inputs.settings = settings_;
    // The qualifier is needed: inside this method the plain name finds the member, not the free
    // function.
    return bridge::page_scripts(inputs);
}

// The returned function holds a reference, so `labels` must outlive every call to it; both callers
// keep it in a local.
DispatchFn Bridge::dispatch_for(const Labels& labels) {
    // One pointer: small enough for the function object to hold without allocating.
    return [&labels](const BridgeRequest& parsed) {
        return labels.bridge->dispatcher_.dispatch(parsed, labels.window, labels.webview);
    };
}

std::string Bridge::window_of(std::string_view webview_label) const {
    auto it = window_of_webview_.find(webview_label);
    // A web view fills its window here, and both carry the same label.
    return it == window_of_webview_.end() ? std::string(webview_label) : it->second;
}

void Bridge::handle_scheme_request(std::string_view webview_label, const HttpRequest& request,
                                   const BodyReader& read_body, const SchemeResponder& respond) {
    const bool alive = find_webview_ && find_webview_(webview_label) != nullptr;
    const Labels labels{this, window_of(webview_label), webview_label};
    std::optional<HttpResponse> response = serve_scheme_request(request, alive, read_body, dispatch_for(labels));
    if (response) respond(std::move(*response));
}

void Bridge::handle_page_message(std::string_view webview_label, std::string_view text, std::string_view frame_url) {
    WebViewHandle* view = find_webview_ ? find_webview_(webview_label) : nullptr;
    // Without a live view there is nowhere to evaluate an answer, so the message is dropped before
    // dispatch.
    if (view == nullptr) return;
    const Labels labels{this, window_of(webview_label), webview_label};
    std::optional<std::string> script = serve_page_message(text, frame_url, dispatch_for(labels));
    if (script) view->evaluate_script(std::move(*script));
}

void Bridge::deliver_event(const PageEvent& event) {
    std::vector<std::uint32_t> ids = listeners_.ids(event.name, event.window_label);
    if (ids.empty()) return;
    for (const auto& [webview, window] : window_of_webview_) {
        // An event for window "main" reaches each recorded view whose window is "main" and that
        // the finder still returns.
        if (window != event.window_label) continue;
        if (WebViewHandle* view = find_webview_ ? find_webview_(webview) : nullptr) {
            view->evaluate_script(event_delivery_script(event.name, event.payload, ids));
        }
    }
}

PageEventSink Bridge::event_sink() {
    // The sink captures `this`, so the bridge must outlive it and stay at the same address.
    return [this](const PageEvent& event) { deliver_event(event); };
}

bool Bridge::has_listener(std::string_view event, std::string_view window_label) const {
    return !listeners_.ids(event, window_label).empty();
}

}  // namespace nesk::bridge
