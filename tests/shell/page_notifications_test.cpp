#include "shell/policy/page_notifications.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "shell/apple/user_notifications.hpp"

namespace nesk {
namespace {

using Table = NotificationTable;

PageKey key(std::uint64_t n, std::string document = "") { return PageKey{std::move(document), n}; }

TEST(NotificationTable, ClickAndCloseReachTheNotificationShown) {
    Table t;
    t.shown(key(7), "");
    t.shown(key(8), "");
    EXPECT_FALSE(t.clicked(1)) << "no system id before the system answers";
    EXPECT_FALSE(t.delivered(key(7), 101));
    EXPECT_FALSE(t.delivered(key(8), 102));

    EXPECT_EQ(t.clicked(102), key(8));
    EXPECT_FALSE(t.clicked(999)) << "another application's notification";

    EXPECT_EQ(t.system_closed(101), key(7));
    EXPECT_FALSE(t.system_closed(101)) << "closed once";
    EXPECT_FALSE(t.clicked(101));

    EXPECT_EQ(t.page_closed(key(8)), 102u);
    EXPECT_FALSE(t.system_closed(102)) << "the page's own close is not reported back to it";
}

TEST(NotificationTable, APageThatLetsGoBeforeTheSystemAnswersStillWithdrawsIt) {
    Table t;
    t.shown(key(1), "");
    EXPECT_FALSE(t.page_closed(key(1))) << "nothing to withdraw yet";
    EXPECT_TRUE(t.delivered(key(1), 50)) << "withdrawn as soon as the system names it";
    EXPECT_FALSE(t.system_closed(50));

    t.shown(key(2), "");
    t.failed(key(2));
    EXPECT_FALSE(t.page_closed(key(2)));
    EXPECT_TRUE(t.delivered(key(3), 51)) << "an answer for a notification never tracked is withdrawn";
}

TEST(NotificationTable, NavigationAndQuitWithdrawEverythingThePageShowed) {
    Table t;
    t.shown(key(1), "");
    t.shown(key(2), "");
    t.shown(key(3), "");
    EXPECT_FALSE(t.delivered(key(1), 11));
    EXPECT_FALSE(t.delivered(key(2), 12));
    EXPECT_FALSE(t.page_closed(key(3)).has_value());  // let go before the system answered

    const Table::Withdrawal w = t.withdraw_all();
    EXPECT_EQ(w.system, (std::vector<Table::SystemId>{11, 12}));
    EXPECT_EQ(w.page, (std::vector<PageKey>{key(1), key(2)}));
    EXPECT_FALSE(t.clicked(11));
    EXPECT_FALSE(t.system_closed(12));
    EXPECT_TRUE(t.delivered(key(3), 13)) << "the one still on its way is withdrawn when it arrives";

    t.shown(key(4), "");
    const Table::Withdrawal pending = t.withdraw_all();
    EXPECT_TRUE(pending.system.empty());
    EXPECT_EQ(pending.page, (std::vector<PageKey>{key(4)}));
    EXPECT_TRUE(t.delivered(key(4), 14));
    EXPECT_TRUE(t.withdraw_all().page.empty());
}

TEST(NotificationTable, ATagReplacesTheLiveNotificationOfThatTagInPlace) {
    Table t;
    const PageKey first = key(1, "doc-a"), second = key(2, "doc-a"), third = key(3, "doc-a");
    EXPECT_FALSE(t.shown(first, "chat-9").replaced);
    EXPECT_FALSE(t.delivered(first, 21));
    t.shown(key(5, "doc-a"), "");
    EXPECT_FALSE(t.delivered(key(5, "doc-a"), 25));

    const Table::Shown again = t.shown(second, "chat-9");
    EXPECT_EQ(again.replaced, first) << "the page hears close for the one replaced";
    EXPECT_EQ(again.replaces, 21u) << "shown in its place on the system";
    EXPECT_FALSE(t.delivered(second, 21));
    EXPECT_EQ(t.clicked(21), second) << "a click now reaches the new one";
    EXPECT_FALSE(t.page_closed(first)) << "the replaced one is no longer the page's to withdraw";

    // An untagged notification or another tag replaces nothing.
    EXPECT_FALSE(t.shown(key(6, "doc-a"), "").replaced);
    EXPECT_FALSE(t.shown(key(7, "doc-a"), "chat-10").replaced);

    // The one it replaces is still on its way: it is withdrawn once the system names it.
    const Table::Shown racing = t.shown(third, "chat-10");
    EXPECT_EQ(racing.replaced, key(7, "doc-a"));
    EXPECT_FALSE(racing.replaces);
    EXPECT_TRUE(t.delivered(key(7, "doc-a"), 27));
    EXPECT_FALSE(t.delivered(third, 28));
    EXPECT_EQ(t.clicked(28), third);
}

TEST(NotificationTable, TellsWhetherALiveNotificationIsSilent) {
    Table t;
    t.shown(key(1, "d"), "");
    t.set_silent(key(1, "d"), true);
    t.shown(key(2, "d"), "");
    EXPECT_FALSE(t.delivered(key(1, "d"), 1));
    EXPECT_FALSE(t.delivered(key(2, "d"), 2));
    EXPECT_TRUE(t.silent(1));
    EXPECT_FALSE(t.silent(2));
    EXPECT_FALSE(t.silent(3));
}

TEST(NotificationPermission, ThePageSeesTheUsersChoiceAndDefaultBeforeIt) {
    struct Case {
        SystemAuthorization system;
        std::string_view page;
    } cases[] = {
        {SystemAuthorization::Unknown, "default"},
        {SystemAuthorization::NotDetermined, "default"},
        {SystemAuthorization::Denied, "denied"},
        {SystemAuthorization::Authorized, "granted"},
    };
    for (const auto& c : cases) EXPECT_EQ(permission_text(page_permission(c.system)), c.page) << c.page;
}

TEST(NotificationPermissionRequests, TheUserIsAskedOnceAndOnlyWhileUndecided) {
    using Step = NotificationPermissionRequests::Step;
    NotificationPermissionRequests r;
    // Asked before the system's answer was read: it waits, then asks.
    EXPECT_EQ(r.requested(), Step::Wait);
    auto c = r.authorization(SystemAuthorization::NotDetermined);
    EXPECT_TRUE(c.ask_system);
    EXPECT_FALSE(c.permission_changed);
    EXPECT_FALSE(c.answer_waiting);
    EXPECT_EQ(r.requested(), Step::Wait) << "no second prompt while the first is open";
    // Read again while the prompt is open (NESK came to the front): still waiting.
    c = r.authorization(SystemAuthorization::NotDetermined);
    EXPECT_FALSE(c.ask_system);
    EXPECT_FALSE(c.answer_waiting);

    c = r.authorization(SystemAuthorization::Authorized);
    EXPECT_TRUE(c.permission_changed);
    EXPECT_TRUE(c.answer_waiting);
    EXPECT_EQ(r.permission(), NotificationPermission::Granted);
    EXPECT_EQ(r.requested(), Step::Answer) << "decided: answered as it stands";

    // The user turns them off in System Settings; NESK reads it when it comes to the front.
    c = r.authorization(SystemAuthorization::Denied);
    EXPECT_TRUE(c.permission_changed);
    EXPECT_FALSE(c.answer_waiting);
    EXPECT_EQ(r.requested(), Step::Answer);
    EXPECT_FALSE(r.authorization(SystemAuthorization::Denied).permission_changed);
}

TEST(NotificationPermissionRequests, AnUndecidedUserIsAskedAtTheFirstRequestAndAFailureAnswersIt) {
    using Step = NotificationPermissionRequests::Step;
    NotificationPermissionRequests r;
    EXPECT_FALSE(r.authorization(SystemAuthorization::NotDetermined).ask_system) << "nobody asked yet";
    EXPECT_EQ(r.requested(), Step::AskSystem);
    auto c = r.asking_failed();
    EXPECT_TRUE(c.answer_waiting);
    EXPECT_EQ(r.permission(), NotificationPermission::Default);
    EXPECT_EQ(r.requested(), Step::AskSystem) << "a later request may ask again";
}

TEST(NotificationMessages, ThePageScriptsTextsAreReadAndAnythingElseIgnored) {
    auto show = parse_notification_message(
        R"({"kind":"show","document":"ab12","number":3,"title":"Ann","body":"Lunch?","tag":"chat-1",)"
        R"("icon":"https://app.example/a.png","silent":true})");
    ASSERT_TRUE(show);
    EXPECT_EQ(show->kind, NotificationMessage::Kind::Show);
    EXPECT_EQ(show->page, (PageKey{"ab12", 3}));
    EXPECT_EQ(show->notification.title, "Ann");
    EXPECT_EQ(show->notification.body, "Lunch?");
    EXPECT_EQ(show->notification.tag, "chat-1");
    EXPECT_EQ(show->notification.icon, "https://app.example/a.png");
    EXPECT_TRUE(show->notification.silent);

    auto close = parse_notification_message(R"({"kind":"close","document":"ab12","number":3})");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->kind, NotificationMessage::Kind::Close);
    EXPECT_EQ(close->page, (PageKey{"ab12", 3}));
    auto ask = parse_notification_message(R"({"kind":"requestPermission"})");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->kind, NotificationMessage::Kind::RequestPermission);

    for (std::string_view ignored : {
             "",
             "show",
             "[]",
             R"({"kind":"click","document":"a","number":1})",
             R"({"kind":"show","document":"a","number":1})",                  // no title
             R"({"kind":"show","document":"","number":1,"title":"t"})",       // no document
             R"({"kind":"show","document":"a","number":0,"title":"t"})",      // no number
             R"({"kind":"show","document":"a","number":-2,"title":"t"})",     //
             R"({"kind":"show","document":"a","number":1.5,"title":"t"})",    //
             R"({"kind":"close","document":"a","number":9007199254740992})",  // beyond the page's counting
             R"({"kind":"show","document":"a","number":"1","title":"t"})",
         }) {
        EXPECT_FALSE(parse_notification_message(ignored)) << ignored;
    }
}

TEST(NotificationStep, OnlyTheWebClientsTopFrameIsHeardAndThePermissionDecides) {
    using Kind = NotificationStep::Kind;
    const std::string_view origin = "https://app.example/";
    const std::string_view show = R"({"kind":"show","document":"ab12","number":3,"title":"Ann"})";
    const std::string_view close = R"({"kind":"close","document":"ab12","number":3})";
    const std::string_view ask = R"({"kind":"requestPermission"})";

    NotificationPermissionRequests undecided;
    undecided.authorization(SystemAuthorization::NotDetermined);
    for (const auto& [text, frame_url, main_frame] :
         {std::tuple{show, "https://other.example/", true}, std::tuple{show, "https://app.example/chat", false},
          std::tuple{std::string_view("show"), "https://app.example/", true}}) {
        SCOPED_TRACE(std::string(text) + " from " + frame_url);
        EXPECT_EQ(notification_step(text, frame_url, main_frame, origin, undecided).kind, Kind::Nothing);
    }

    // Undecided: showing fails in the page, the first request asks the user, a second one waits.
    NotificationStep refused = notification_step(show, "https://app.example/chat", true, origin, undecided);
    EXPECT_EQ(refused.kind, Kind::TellPage);
    EXPECT_EQ(refused.script, notification_event_script({"ab12", 3}, PageNotificationEvent::Error));
    EXPECT_EQ(notification_step(ask, "https://app.example/", true, origin, undecided).kind, Kind::AskSystem);
    EXPECT_EQ(notification_step(ask, "https://app.example/", true, origin, undecided).kind, Kind::Nothing);

    // Granted: shown and closed by the page's own key; a request is answered at once.
    NotificationPermissionRequests granted;
    granted.authorization(SystemAuthorization::Authorized);
    NotificationStep shown = notification_step(show, "https://app.example/", true, origin, granted);
    EXPECT_EQ(shown.kind, Kind::Show);
    EXPECT_EQ(shown.page, (PageKey{"ab12", 3}));
    EXPECT_EQ(shown.notification.title, "Ann");
    NotificationStep closed = notification_step(close, "https://app.example/", true, origin, granted);
    EXPECT_EQ(closed.kind, Kind::Close);
    EXPECT_EQ(closed.page, (PageKey{"ab12", 3}));
    NotificationStep answered = notification_step(ask, "https://app.example/", true, origin, granted);
    EXPECT_EQ(answered.kind, Kind::TellPage);
    EXPECT_EQ(answered.script, notification_permission_script(NotificationPermission::Granted, true));
}

TEST(UserNotifications, RequestIdentifiersNameOnlyNesksNotifications) {
    EXPECT_EQ(notification_request_identifier(7), "nesk-notification-7");
    EXPECT_EQ(notification_request_id(notification_request_identifier(18446744073709551615u)), 18446744073709551615u);
    for (std::string_view other : {"nesk-notification-", "nesk-notification-07", "nesk-notification-+7",
                                   "nesk-notification-7x", "nesk-notification-18446744073709551616", "other-7", ""})
        EXPECT_FALSE(notification_request_id(other)) << other;
}

TEST(UserNotifications, TheSystemsStatusIsThePagesPermission) {
    struct Case {
        long status;
        std::string_view page;
    } cases[] = {{0, "default"}, {1, "denied"}, {2, "granted"}, {3, "granted"},
                 {4, "granted"}, {5, "denied"}, {-1, "denied"}};
    for (const auto& c : cases)
        EXPECT_EQ(permission_text(page_permission(authorization_of_status(c.status))), c.page) << c.status;
    EXPECT_FALSE(presentation_in_front(true).sound);
    EXPECT_TRUE(presentation_in_front(false).sound);
    EXPECT_TRUE(presentation_in_front(true).banner && presentation_in_front(true).list);
}

}  // namespace
}  // namespace nesk
