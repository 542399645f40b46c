#include <gtest/gtest.h>

#include "config/app_identity.hpp"
#include "config/desktop_identity.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/policy/media_permission.hpp"
#include "shell/policy/page_notifications.hpp"

namespace nesk {
namespace {

TEST(NotificationPermission, OnlyTheWebClientsOriginAndFromTheStart) {
    EXPECT_EQ(notification_origins_granted_at_start("https://App.Example:443/"),
              std::vector<std::string>{"https://app.example"});
    EXPECT_EQ(notification_origins_granted_at_start("http://127.0.0.1:47831/"),
              std::vector<std::string>{"http://127.0.0.1:47831"});
    EXPECT_TRUE(notification_origins_granted_at_start("shell-less text").empty());

    const std::string_view web = "https://app.example/";
    struct Case {
        std::string_view page;
        bool shown;
    } cases[] = {
        {"https://app.example/chat#1", true},
        {"https://app.example:444/", false},
        {"http://app.example/", false},
        {"https://other.example/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(may_notify(c.page, true, web), c.shown) << c.page;
        EXPECT_FALSE(may_notify(c.page, false, web)) << "a frame inside the page never notifies: " << c.page;
    }
}

TEST(NotificationPermission, AskingIsAnsweredByTheSameRule) {
    // Asking again from the web client's origin keeps the grant; any other origin is refused,
    // and so is every other kind of request.
    EXPECT_TRUE(grant_permission(PermissionKind::Notification, "https://app.example/x", "https://app.example/"));
    EXPECT_FALSE(grant_permission(PermissionKind::Notification, "https://x.example/", "https://app.example/"));
    EXPECT_FALSE(grant_permission(PermissionKind::Notification, "about:blank", "https://app.example/"));
    EXPECT_FALSE(grant_permission(PermissionKind::Other, "https://app.example/", "https://app.example/"));
}

TEST(NotifyRequest, NamedAndDrawnAsTheApplicationWithThePagesTexts) {
    AppIdentity identity;
    identity.name = "NESK";
    identity.identifier = "chat.nesk-messenger.nesk";
    const DesktopIdentity desktop = desktop_identity(identity);

    const NotifyRequest r = notify_request({"Ann", "see <b>this</b> & that"}, desktop, false);
    EXPECT_FALSE(r.suppress_sound);
    EXPECT_EQ(r.app_name, "NESK");
    EXPECT_EQ(r.app_icon, "chat.nesk-messenger.nesk");
    EXPECT_EQ(r.desktop_entry, "chat.nesk-messenger.nesk");
    EXPECT_EQ(r.summary, "Ann");
    EXPECT_EQ(r.body, "see <b>this</b> & that") << "a plain-text service shows the text as it is";
    EXPECT_EQ(r.replaces_id, 0u);
    EXPECT_EQ(r.expire_timeout, -1);
    ASSERT_EQ(r.actions.size(), 2u);
    EXPECT_EQ(r.actions[0], kNotificationDefaultAction);

    // A service that reads markup must not render the page's text as markup.
    EXPECT_EQ(notify_request({"<i>Ann</i>", "see <b>this</b> & that"}, desktop, true).body,
              "see &lt;b&gt;this&lt;/b&gt; &amp; that");
    EXPECT_EQ(notify_request({"<i>Ann</i>", ""}, desktop, true).summary, "<i>Ann</i>") << "the summary is never markup";

    // A silent notification of a tag that replaces the desktop notification 41.
    const NotifyRequest silent =
        notify_request({"Ann", "", "chat-1", "https://app.example/a.png", true}, desktop, true, 41);
    EXPECT_TRUE(silent.suppress_sound);
    EXPECT_EQ(silent.replaces_id, 41u);
    EXPECT_EQ(silent.app_icon, "chat.nesk-messenger.nesk") << "a web address is no icon the service can show";
}

}  // namespace
}  // namespace nesk
