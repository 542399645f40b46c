// One web view's memory and decisions, as both adapters use them: the page-message channels and
// where their messages go, grants judged by the committed page, scripts waiting for it, drags
// leaving through the event loop, the history buttons' scripts.
#include "shell/app/web_view_controller.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kWeb = "https://app.example";

struct Heard {
    std::vector<std::string> ipc;
    std::vector<AppBadge> badges;
    std::vector<std::string> notifications;
    int commits = 0;
};

class WebViewControllerTest : public ::testing::Test {
protected:
    WebViewControllerTest() { loop_.launch_finished(); }

    // A controller with every handler the setup can carry, unless `bare`.
    WebViewController& make(std::string web_origin = kWeb, bool intercepts_drags = true, bool bare = false) {
        WebViewSetup setup;
        if (!bare) {
            setup.ipc_message = [this](std::string_view text, std::string_view frame) {
                heard_.ipc.push_back(std::string(text) + " from " + std::string(frame));
            };
            setup.app_badge = [this](AppBadge badge) { heard_.badges.push_back(badge); };
            setup.notification_message = [this](std::string_view text, std::string_view frame, bool main_frame) {
                heard_.notifications.push_back(std::string(text) + " from " + std::string(frame) +
                                               (main_frame ? " (main)" : " (sub)"));
            };
            setup.document_committed = [this] { ++heard_.commits; };
        }
        controller_.emplace(
            loop_, [this](const PageEvent& event) { events_.push_back(event); },
            WebViewController::Options{"main", std::move(web_origin), intercepts_drags, PageMessageRoute::Relayed},
            setup, [this](const std::string& script) { ran_.push_back(script); });
        return *controller_;
    }

    static std::vector<std::string> names(const std::vector<PageChannel>& channels) {
        std::vector<std::string> out;
        for (const PageChannel& c : channels) out.push_back(c.channel.name);
        return out;
    }

    EventLoop loop_;
    std::optional<WebViewController> controller_;
    Heard heard_;
    std::vector<PageEvent> events_;
    std::vector<std::string> ran_;
};

TEST_F(WebViewControllerTest, TheChannelsAreTheBridgesAndThoseTheHooksAskForTheWebClientsOriginOnly) {
    const std::vector<PageChannel> full = make().channels(NotificationPermission::Granted);
    EXPECT_THAT(names(full), ElementsAre("ipc", "appBadge", "notification"));
    EXPECT_FALSE(full[0].script) << "the bridge's scripts are the setup's own";
    ASSERT_TRUE(full[1].script && full[2].script);
    EXPECT_THAT(*full[2].script, HasSubstr("\"granted\""));
    EXPECT_THAT(*make().channels(NotificationPermission::Denied)[2].script, HasSubstr("\"denied\""));

    EXPECT_THAT(names(make(kWeb, true, true).channels(NotificationPermission::Default)), ElementsAre("ipc"));
    EXPECT_THAT(names(make("not a url").channels(NotificationPermission::Default)), ElementsAre("ipc"));
}

TEST_F(WebViewControllerTest, EachChannelsMessagesReachTheirOwnHandler) {
    WebViewController& view = make();
    view.page_message("ipc", "call", "https://other.example/frame", false);
    view.page_message("appBadge", "3", "https://app.example/inbox", true);
    view.page_message("appBadge", "4", "https://app.example/inbox", false);  // a sub-frame: not heard
    view.page_message("appBadge", "5", "https://other.example/", true);      // another origin: not heard
    view.page_message("notification", "{}", "https://app.example/", false);
    view.page_message("unknown", "x", "https://app.example/", true);

    EXPECT_THAT(heard_.ipc, ElementsAre("call from https://other.example/frame"));
    EXPECT_THAT(heard_.badges, ElementsAre(AppBadge{AppBadge::Kind::Count, 3}));
    EXPECT_THAT(heard_.notifications, ElementsAre("{} from https://app.example/ (sub)"));

    // A view that carries no badge channel hears no badge on it.
    make("not a url").page_message("appBadge", "3", "https://app.example/", true);
    EXPECT_EQ(heard_.badges.size(), 1u);
}

TEST_F(WebViewControllerTest, GrantsFollowThePageTheMainFrameCommittedLast) {
    WebViewController& view = make();
    EXPECT_FALSE(view.grants(PermissionKind::UserMedia)) << "no page yet";
    view.navigation_committed("https://app.example/chat");
    EXPECT_TRUE(view.grants(PermissionKind::UserMedia));
    EXPECT_TRUE(view.grants(PermissionKind::Notification));
    EXPECT_FALSE(view.grants(PermissionKind::Other));
    view.navigation_committed("https://other.example/");
    EXPECT_FALSE(view.grants(PermissionKind::UserMedia));
    EXPECT_EQ(view.committed_url(), "https://other.example/");
    EXPECT_EQ(heard_.commits, 2);
}

TEST_F(WebViewControllerTest, ScriptsAndHistoryButtonsWaitForTheFirstPage) {
    WebViewController& view = make();
    view.evaluate_script("early()");
    HistoryButtonEvent back;
    back.release = true;
    view.history_button(back);
    EXPECT_THAT(ran_, IsEmpty());
    view.navigation_committed("https://app.example/");
    ASSERT_EQ(ran_.size(), 2u);
    EXPECT_EQ(ran_[0], "early()");
    EXPECT_EQ(ran_[1], history_button_script(back));
    view.evaluate_script("late()");
    EXPECT_EQ(ran_.back(), "late()");
}

TEST_F(WebViewControllerTest, ADragReachesThePageFromTheEventLoopOnlyWhenTheViewTakesDrags) {
    WebViewController& view = make();
    EXPECT_TRUE(view.drag(drag_drop({"/tmp/a.txt"}, drag_position(3, 4))));
    EXPECT_THAT(events_, IsEmpty()) << "never from inside the engine's callback";
    loop_.before_sleep();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].name, "shell://drag-drop");
    EXPECT_EQ(events_[0].window_label, "main");

    WebViewController& engine_handles = make(kWeb, false);
    EXPECT_FALSE(engine_handles.drag(drag_leave()));
    loop_.before_sleep();
    EXPECT_EQ(events_.size(), 1u);
}

TEST(WebViewControllerPolicy, NavigationsAndDownloadsAreAnsweredWithoutAPage) {
    EXPECT_EQ(WebViewController::navigation_action(false, "https://anywhere.example/"), NavigationActionPolicy::Allow);
    EXPECT_EQ(WebViewController::navigation_response(false), NavigationResponsePolicy::Allow);
    EXPECT_TRUE(WebViewController::cancels_download());
}

}  // namespace
}  // namespace nesk
