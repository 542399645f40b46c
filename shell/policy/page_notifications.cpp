#include "shell/policy/page_notifications.hpp"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include "base/script_template.hpp"
#include "base/url_origin.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {
namespace {

// The page script's receiver of the shell's answers, a property of the top frame's window.
constexpr std::string_view kReceiver = "__nesk_notification_receive__";
// The largest number the page script can count to exactly.
constexpr std::uint64_t kMaxNumber = (std::uint64_t{1} << 53) - 1;

std::string json_string(std::string_view text) { return boost::json::serialize(boost::json::string(text)); }

std::string_view event_name(PageNotificationEvent event) {
    switch (event) {
        case PageNotificationEvent::Show: return "show";
        case PageNotificationEvent::Click: return "click";
        case PageNotificationEvent::Close: return "close";
        case PageNotificationEvent::Error: return "error";
    }
    return "error";
}

std::string receive_script(const boost::json::object& message) {
    static const ScriptTemplate receive(scripts::notification_receive);
    const std::string receiver = json_string(kReceiver);
    const std::string text = boost::json::serialize(message);
    return receive.render({{"receiver", receiver}, {"message", text}});
}

const boost::json::string* string_field(const boost::json::object& o, std::string_view name) {
    const boost::json::value* v = o.if_contains(name);
    return v ? v->if_string() : nullptr;
}

// The page's document key and its notification's number.
std::optional<PageKey> page_key(const boost::json::object& o) {
    const boost::json::string* document = string_field(o, "document");
    const boost::json::value* number = o.if_contains("number");
    if (!document || document->empty() || !number) return std::nullopt;
    std::uint64_t n = 0;
    if (const auto* i = number->if_int64(); i && *i > 0) {
        n = static_cast<std::uint64_t>(*i);
    } else if (const auto* u = number->if_uint64()) {
        n = *u;
    }
    if (n == 0 || n > kMaxNumber) return std::nullopt;
    return PageKey{std::string(*document), n};
}

}  // namespace

bool may_notify(std::string_view frame_url, bool main_frame, std::string_view web_origin) {
    if (!main_frame) return false;
    const auto frame = url_origin(frame_url);
    return frame && frame == url_origin(web_origin);
}

std::vector<std::string> notification_origins_granted_at_start(std::string_view web_origin) {
    const auto origin = url_origin(web_origin);
    if (!origin) return {};
    return {origin->text()};
}

NotificationPermission page_permission(SystemAuthorization authorization) {
    switch (authorization) {
        case SystemAuthorization::Authorized: return NotificationPermission::Granted;
        case SystemAuthorization::Denied: return NotificationPermission::Denied;
        case SystemAuthorization::Unknown:
        case SystemAuthorization::NotDetermined: break;
    }
    return NotificationPermission::Default;
}

std::string_view permission_text(NotificationPermission permission) {
    switch (permission) {
        case NotificationPermission::Granted: return "granted";
        case NotificationPermission::Denied: return "denied";
        case NotificationPermission::Default: break;
    }
    return "default";
}

NotificationTable::Shown NotificationTable::shown(const PageKey& page, std::string_view tag) {
    Shown out;
    if (!tag.empty()) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            Entry& old = it->second;
            if (old.withdrawn || old.tag != tag || it->first == page) continue;
            out.replaced = it->first;
            if (old.system) {
                out.replaces = old.system;
                entries_.erase(it);
            } else {
                // Still on its way: withdrawn once the system names it.
                old.withdrawn = true;
            }
            break;
        }
    }
    entries_[page] = Entry{std::string(tag)};
    return out;
}

bool NotificationTable::delivered(const PageKey& page, SystemId system) {
    auto it = entries_.find(page);
    if (it == entries_.end()) return true;  // gone with its page meanwhile
    if (it->second.withdrawn) {
        entries_.erase(it);
        return true;
    }
    it->second.system = system;
    return false;
}

void NotificationTable::failed(const PageKey& page) { entries_.erase(page); }

std::optional<NotificationTable::SystemId> NotificationTable::page_closed(const PageKey& page) {
    auto it = entries_.find(page);
    if (it == entries_.end() || it->second.withdrawn) return std::nullopt;
    if (!it->second.system) {
        it->second.withdrawn = true;  // withdrawn once the system names it
        return std::nullopt;
    }
    const SystemId system = *it->second.system;
    entries_.erase(it);
    return system;
}

std::optional<PageKey> NotificationTable::clicked(SystemId system) const {
    for (const auto& [page, entry] : entries_)
        if (entry.system == system && !entry.withdrawn) return page;
    return std::nullopt;
}

std::optional<PageKey> NotificationTable::system_closed(SystemId system) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.system == system) {
            PageKey page = it->first;
            entries_.erase(it);
            return page;
        }
    }
    return std::nullopt;
}

bool NotificationTable::silent(SystemId system) const {
    for (const auto& [page, entry] : entries_)
        if (entry.system == system) return entry.silent;
    return false;
}

void NotificationTable::set_silent(const PageKey& page, bool silent) {
    if (auto it = entries_.find(page); it != entries_.end()) it->second.silent = silent;
}

NotificationTable::Withdrawal NotificationTable::withdraw_all() {
    Withdrawal w;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.withdrawn) {
            ++it;  // already let go by the page; withdrawn when the system names it
            continue;
        }
        w.page.push_back(it->first);
        if (it->second.system) {
            w.system.push_back(*it->second.system);
            it = entries_.erase(it);
        } else {
            it->second.withdrawn = true;
            ++it;
        }
    }
    return w;
}

NotificationPermissionRequests::Step NotificationPermissionRequests::requested() {
    switch (authorization_) {
        case SystemAuthorization::Authorized:
        case SystemAuthorization::Denied: return Step::Answer;
        case SystemAuthorization::Unknown: waiting_ = true; return Step::Wait;
        case SystemAuthorization::NotDetermined: break;
    }
    waiting_ = true;
    if (asking_) return Step::Wait;
    asking_ = true;
    return Step::AskSystem;
}

NotificationPermissionRequests::Change NotificationPermissionRequests::authorization(
    SystemAuthorization authorization) {
    Change c;
    const NotificationPermission before = permission();
    const bool first_reading = authorization_ == SystemAuthorization::Unknown;
    authorization_ = authorization;
    c.permission_changed = permission() != before;
    if (authorization == SystemAuthorization::Unknown) return c;
    if (authorization == SystemAuthorization::NotDetermined) {
        // Still undecided: a request that waited for the first reading asks the user now;
        // one waiting for the user keeps waiting.
        if (first_reading && waiting_ && !asking_) {
            asking_ = true;
            c.ask_system = true;
        }
        return c;
    }
    asking_ = false;
    c.answer_waiting = waiting_;
    waiting_ = false;
    return c;
}

NotificationPermissionRequests::Change NotificationPermissionRequests::asking_failed() {
    Change c;
    asking_ = false;
    c.answer_waiting = waiting_;
    waiting_ = false;
    return c;
}

std::optional<std::string> notification_script(std::string_view web_origin, std::string_view send_js,
                                               NotificationPermission permission) {
    const auto origin = url_origin(web_origin);
    if (!origin) return std::nullopt;
    const std::string origin_json = json_string(origin->text());
    const std::string receiver = json_string(kReceiver);
    const std::string permission_json = json_string(permission_text(permission));
    return render_script(
        scripts::notification,
        {{"origin", origin_json}, {"send", send_js}, {"receiver", receiver}, {"permission", permission_json}});
}

std::optional<NotificationMessage> parse_notification_message(std::string_view text) {
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text, error);
    if (error) return std::nullopt;
    const boost::json::object* o = value.if_object();
    if (!o) return std::nullopt;
    const boost::json::string* kind = string_field(*o, "kind");
    if (!kind) return std::nullopt;

    NotificationMessage m;
    if (*kind == "requestPermission") {
        m.kind = NotificationMessage::Kind::RequestPermission;
        return m;
    }
    auto page = page_key(*o);
    if (!page) return std::nullopt;
    m.page = std::move(*page);
    if (*kind == "close") {
        m.kind = NotificationMessage::Kind::Close;
        return m;
    }
    if (*kind != "show") return std::nullopt;
    m.kind = NotificationMessage::Kind::Show;
    const boost::json::string* title = string_field(*o, "title");
    if (!title) return std::nullopt;
    m.notification.title = std::string(*title);
    for (auto [name, field] : {std::pair{"body", &m.notification.body}, std::pair{"tag", &m.notification.tag},
                               std::pair{"icon", &m.notification.icon}}) {
        if (const boost::json::string* s = string_field(*o, name)) *field = std::string(*s);
    }
    if (const boost::json::value* silent = o->if_contains("silent"); silent && silent->is_bool())
        m.notification.silent = silent->get_bool();
    return m;
}

std::string notification_event_script(const PageKey& page, PageNotificationEvent event) {
    return receive_script(
        boost::json::object{{"document", page.document}, {"number", page.number}, {"event", event_name(event)}});
}

std::string notification_permission_script(NotificationPermission permission, bool answer) {
    return receive_script(boost::json::object{{"permission", permission_text(permission)}, {"answer", answer}});
}

NotificationStep notification_step(std::string_view text, std::string_view frame_url, bool main_frame,
                                   std::string_view web_origin, NotificationPermissionRequests& permission) {
    using Kind = NotificationStep::Kind;
    NotificationStep step;
    if (!may_notify(frame_url, main_frame, web_origin)) return step;
    auto message = parse_notification_message(text);
    if (!message) return step;
    switch (message->kind) {
        case NotificationMessage::Kind::Show:
            // A page that shows without permission hears its notification's error, as in a browser.
            if (permission.permission() != NotificationPermission::Granted) {
                step.kind = Kind::TellPage;
                step.script = notification_event_script(message->page, PageNotificationEvent::Error);
                return step;
            }
            step.kind = Kind::Show;
            step.page = std::move(message->page);
            step.notification = std::move(message->notification);
            return step;
        case NotificationMessage::Kind::Close:
            step.kind = Kind::Close;
            step.page = std::move(message->page);
            return step;
        case NotificationMessage::Kind::RequestPermission:
            switch (permission.requested()) {
                case NotificationPermissionRequests::Step::Answer:
                    step.kind = Kind::TellPage;
                    step.script = notification_permission_script(permission.permission(), true);
                    return step;
                case NotificationPermissionRequests::Step::AskSystem: step.kind = Kind::AskSystem; return step;
                case NotificationPermissionRequests::Step::Wait: return step;
            }
    }
    return step;
}

}  // namespace nesk
