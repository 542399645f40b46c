#include "shell/linux/desktop_notification.hpp"

#include "base/script_template.hpp"
#include "config/desktop_files.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

std::string settled_notification_permission_script() { return render_script(scripts::settled_notification_permission); }

NotifyRequest notify_request(const PageNotification& page, const DesktopIdentity& desktop, bool body_markup,
                             std::uint32_t replaces) {
    NotifyRequest r;
    r.replaces_id = replaces;
    r.suppress_sound = page.silent;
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

}  // namespace nesk
