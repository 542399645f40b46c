#include "shell/linux/desktop_notification.hpp"

#include "base/script_template.hpp"
#include "base/url_origin.hpp"
#include "config/desktop_files.hpp"
#include "shell/policy/media_permission.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

std::string settled_notification_permission_script() {
    return render_script(scripts::settled_notification_permission);
}

std::vector<std::string> notification_origins_granted_at_start(std::string_view web_origin) {
    const auto origin = url_origin(web_origin);
    if (!origin) return {};
    return {origin->text()};
}

bool may_show_notification(std::string_view page_url, std::string_view web_origin) {
    const auto page = url_origin(page_url);
    return page && page == url_origin(web_origin);
}

NotifyRequest notify_request(const PageNotification& page, const DesktopIdentity& desktop, bool body_markup) {
    NotifyRequest r;
    r.app_name = desktop.display_name;
    r.app_icon = desktop.icon_name;
    r.summary = page.title;
    r.body = body_markup ? xml_text(page.body) : page.body;
    r.actions = {std::string(kNotificationDefaultAction), "Open"};
    const std::string_view suffix = ".desktop";
    r.desktop_entry = desktop.desktop_file;
    if (r.desktop_entry.ends_with(suffix)) r.desktop_entry.resize(r.desktop_entry.size() - suffix.size());
    return r;
}

void NotificationTracker::shown(PageId page) { entries_[page] = Entry{}; }

bool NotificationTracker::delivered(PageId page, DesktopId desktop) {
    auto it = entries_.find(page);
    if (it == entries_.end()) return true;  // gone with its page meanwhile
    if (it->second.withdrawn) {
        entries_.erase(it);
        return true;
    }
    it->second.desktop = desktop;
    return false;
}

void NotificationTracker::failed(PageId page) { entries_.erase(page); }

std::optional<NotificationTracker::DesktopId> NotificationTracker::page_closed(PageId page) {
    auto it = entries_.find(page);
    if (it == entries_.end()) return std::nullopt;
    if (!it->second.desktop) {
        it->second.withdrawn = true;  // closed once Notify answers
        return std::nullopt;
    }
    const DesktopId desktop = *it->second.desktop;
    entries_.erase(it);
    return desktop;
}

std::optional<NotificationTracker::PageId> NotificationTracker::action_invoked(DesktopId desktop,
                                                                                 std::string_view action) const {
    if (action != kNotificationDefaultAction) return std::nullopt;
    for (const auto& [page, entry] : entries_)
        if (entry.desktop == desktop && !entry.withdrawn) return page;
    return std::nullopt;
}

std::optional<NotificationTracker::PageId> NotificationTracker::desktop_closed(DesktopId desktop) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.desktop == desktop) {
            const PageId page = it->first;
            entries_.erase(it);
            return page;
        }
    }
    return std::nullopt;
}

NotificationTracker::Withdrawal NotificationTracker::page_replaced() {
    Withdrawal w;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.withdrawn) {
            ++it;  // already let go by the page; closed on the desktop when Notify answers
            continue;
        }
        w.page.push_back(it->first);
        if (it->second.desktop) {
            w.desktop.push_back(*it->second.desktop);
            it = entries_.erase(it);
        } else {
            it->second.withdrawn = true;
            ++it;
        }
    }
    return w;
}

}  // namespace nesk
