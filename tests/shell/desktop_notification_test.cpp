#include <gtest/gtest.h>

#include "config/app_identity.hpp"
#include "config/desktop_identity.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/policy/media_permission.hpp"

namespace nesk {
namespace {

using Tracker = NotificationTracker;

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
        {"https://app.example/chat#1", true},  {"https://app.example:444/", false},
        {"http://app.example/", false},        {"https://other.example/", false},
        {"about:blank", false},                {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(may_show_notification(c.page, web), c.shown) << c.page;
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
}

TEST(NotificationTracker, ClickAndCloseReachTheNotificationShown) {
    Tracker t;
    t.shown(7);
    t.shown(8);
    EXPECT_FALSE(t.action_invoked(1, "default")) << "no desktop id before Notify answers";
    EXPECT_FALSE(t.delivered(7, 101));
    EXPECT_FALSE(t.delivered(8, 102));

    EXPECT_EQ(t.action_invoked(102, "default"), 8u);
    EXPECT_FALSE(t.action_invoked(102, "reply")) << "only the default action is a click";
    EXPECT_FALSE(t.action_invoked(999, "default")) << "another application's notification";

    EXPECT_EQ(t.desktop_closed(101), 7u);
    EXPECT_FALSE(t.desktop_closed(101)) << "closed once";
    EXPECT_FALSE(t.action_invoked(101, "default"));

    EXPECT_EQ(t.page_closed(8), 102u);
    EXPECT_FALSE(t.desktop_closed(102)) << "the page's own close is not reported back to it";
}

TEST(NotificationTracker, APageThatLetsGoBeforeNotifyAnswersStillWithdrawsIt) {
    Tracker t;
    t.shown(1);
    EXPECT_FALSE(t.page_closed(1)) << "nothing to withdraw yet";
    EXPECT_TRUE(t.delivered(1, 50)) << "withdrawn as soon as the service names it";
    EXPECT_FALSE(t.desktop_closed(50));

    t.shown(2);
    t.failed(2);
    EXPECT_FALSE(t.page_closed(2));
    EXPECT_TRUE(t.delivered(3, 51)) << "an answer for a notification never tracked is withdrawn";
}

TEST(NotificationTracker, NavigationWithdrawsEverythingThePageShowed) {
    Tracker t;
    t.shown(1);
    t.shown(2);
    t.shown(3);
    EXPECT_FALSE(t.delivered(1, 11));
    EXPECT_FALSE(t.delivered(2, 12));
    EXPECT_FALSE(t.page_closed(3).has_value());  // let go before Notify answered

    const Tracker::Withdrawal w = t.page_replaced();
    EXPECT_EQ(w.desktop, (std::vector<Tracker::DesktopId>{11, 12}));
    EXPECT_EQ(w.page, (std::vector<Tracker::PageId>{1, 2}));
    EXPECT_FALSE(t.action_invoked(11, "default"));
    EXPECT_FALSE(t.desktop_closed(12));
    EXPECT_TRUE(t.delivered(3, 13)) << "the one still on its way is withdrawn when it arrives";

    t.shown(4);
    const Tracker::Withdrawal pending = t.page_replaced();
    EXPECT_TRUE(pending.desktop.empty());
    EXPECT_EQ(pending.page, (std::vector<Tracker::PageId>{4}));
    EXPECT_TRUE(t.delivered(4, 14));
    EXPECT_TRUE(t.page_replaced().page.empty());
}

}  // namespace
}  // namespace nesk
