// What a platform web view offers the core, and what the core hands a web view at creation.
#pragma once

#include "base/http.hpp"
#include "port/app_badge.hpp"
#include "port/notification_permission.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nesk {

// Answers one open scheme task, at most once. May be called from any thread: the adapter
// carries the answer to the main thread; an answer for a task the engine stopped is dropped.
using SchemeResponder = std::function<void(HttpResponse)>;

// Why a request body could not be handed over.
enum class BodyFailure {
    Unreadable,  // the engine cannot give it (a Blob, say), or did not in time
    TooLarge,    // longer than kMaxRequestBodyBytes; nothing of it was copied
};

// The body's bytes (empty when the request has none), or why they cannot be had.
using BodyRead = std::variant<std::vector<std::uint8_t>, BodyFailure>;

// Reads the body of the request being handled. Valid only on the main thread while the
// handler runs; each call reads it again, so a handler calls it at most once, and only when
// the request's headers have shown that the body will be used.
using BodyReader = std::function<BodyRead()>;

// Serves one request of a custom scheme. Called on the main thread.
using SchemeHandler = std::function<void(HttpRequest, const BodyReader&, SchemeResponder)>;

struct SchemeRegistration {
    std::string scheme;  // "shell", "ipc"
    SchemeHandler handler;
};

// A script run at document start.
struct InitScript {
    std::string source;
    bool main_frame_only = true;
};

// A text posted by the page to the "ipc" message channel, with the URL of the frame that
// really posted it (never taken from the message itself). Called on the main thread.
using PageMessageHandler = std::function<void(std::string_view text, std::string_view frame_url)>;

// Shows what the web client's page set as the application's badge. Called on the main thread.
using AppBadgeSink = std::function<void(AppBadge)>;

// A text the page posted on the notification channel, with the URL of the frame that really
// posted it and whether that is the top frame. Called on the main thread.
using NotificationMessageHandler =
    std::function<void(std::string_view text, std::string_view frame_url, bool main_frame)>;

// Operations of a live web view. Main thread only.
class WebViewHandle {
public:
    virtual ~WebViewHandle() = default;
    // Queued until the first committed navigation, then run at once.
    virtual void evaluate_script(std::string script) = 0;
    virtual void reload() = 0;
    // The current URL, or absent when the view has none.
    virtual std::optional<std::string> current_url() const = 0;
};

// Everything the bridge and the asset scheme hand the web view when it is created, and where the
// platform's application shows the badge.
struct WebViewSetup {
    std::vector<SchemeRegistration> schemes;
    PageMessageHandler ipc_message;
    std::vector<InitScript> init_scripts;  // the bridge's page scripts, in installation order
    AppBadgeSink app_badge;                // none: no page gets the Badging API
    // NESK's page script of the web's Notification API (an engine with none that works): its
    // messages, the permission new documents start from, and the top frame's every new
    // document. None: the page keeps the engine's own API.
    NotificationMessageHandler notification_message;
    NotificationPermission notification_permission = NotificationPermission::Default;
    std::function<void()> document_committed;
};

}  // namespace nesk
