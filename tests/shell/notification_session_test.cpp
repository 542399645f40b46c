// A window's page notifications against a stand-in notification service: what the service is asked
// to do, in which order, and what the page hears, on both sides of the service's late answers.
#include "shell/app/notification_session.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nesk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Records every call in one log, so the order across the service and the page shows.
class FakeService final : public NotificationSystem {
public:
    explicit FakeService(std::vector<std::string>& log) : log_(log) {}

    void post(const PageKey& page, const PageNotification& n, std::optional<SystemId> replaces) override {
        log_.push_back("post " + key(page) + " " + n.title +
                       (replaces ? " in place of " + std::to_string(*replaces) : ""));
        if (queue) unsent.insert(page);
        if (refuse) session()->post_failed(page);
    }
    bool drop_unsent(const PageKey& page) override { return unsent.erase(page) > 0; }
    std::vector<PageKey> drop_all_unsent() override {
        std::vector<PageKey> all(unsent.begin(), unsent.end());
        unsent.clear();
        return all;
    }
    void withdraw(SystemId id) override { log_.push_back("withdraw " + std::to_string(id)); }
    void present(SystemId id) override { log_.push_back("present " + std::to_string(id)); }
    void ask_user() override { log_.push_back("ask user"); }

    void answer(const PageKey& page, SystemId id) {
        unsent.erase(page);
        session()->posted(page, id);
    }
    NotificationSession* current() const { return session(); }

    static std::string key(const PageKey& page) { return page.document + "#" + std::to_string(page.number); }

    bool queue = false;   // posts wait for the service (as Linux's do until it has answered once)
    bool refuse = false;  // the service refuses at once
    std::set<PageKey> unsent;

private:
    std::vector<std::string>& log_;
};

const char* event_name(PageNotificationEvent e) {
    switch (e) {
        case PageNotificationEvent::Show: return "show";
        case PageNotificationEvent::Click: return "click";
        case PageNotificationEvent::Close: return "close";
        case PageNotificationEvent::Error: return "error";
    }
    return "?";
}

class NotificationSessionTest : public ::testing::Test {
protected:
    PageNotification titled(std::string title, std::string tag = "") {
        PageNotification n;
        n.title = std::move(title);
        n.tag = std::move(tag);
        return n;
    }

    std::vector<std::string> log_;
    FakeService service_{log_};
    NotificationSession session_{
        service_, [this](const PageKey& page, PageNotificationEvent e) {
            log_.push_back(std::string("page ") + event_name(e) + " " + FakeService::key(page));
        }};
    const PageKey a_{"doc", 1};
    const PageKey b_{"doc", 2};
};

TEST_F(NotificationSessionTest, ShownThenClickedBringsTheWindowForwardBeforeThePageHearsIt) {
    session_.show(a_, titled("Ann"));
    service_.answer(a_, 7);
    EXPECT_TRUE(session_.clicked(7));
    EXPECT_FALSE(session_.clicked(99)) << "not one of ours";
    session_.dismissed(7);
    EXPECT_THAT(log_,
                ElementsAre("post doc#1 Ann", "page show doc#1", "present 7", "page click doc#1", "page close doc#1"));
}

TEST_F(NotificationSessionTest, ASecondNotificationOfATagTakesTheFirstsPlace) {
    session_.show(a_, titled("one", "chat"));
    service_.answer(a_, 7);
    log_.clear();
    session_.show(b_, titled("two", "chat"));
    EXPECT_THAT(log_, ElementsAre("page close doc#1", "post doc#2 two in place of 7"));
}

TEST_F(NotificationSessionTest, APageThatLetGoBeforeTheServiceAnsweredSeesItWithdrawnAtOnce) {
    session_.show(a_, titled("Ann"));
    session_.page_closed(a_);
    service_.answer(a_, 7);
    EXPECT_THAT(log_, ElementsAre("post doc#1 Ann", "withdraw 7")) << "the page hears no show";

    log_.clear();
    session_.show(b_, titled("Bob"));
    service_.answer(b_, 8);
    session_.page_closed(b_);
    EXPECT_THAT(log_, ElementsAre("post doc#2 Bob", "page show doc#2", "withdraw 8"));
}

TEST_F(NotificationSessionTest, ANewDocumentTakesEveryNotificationWithItUnsentOnesToo) {
    session_.show(a_, titled("sent"));
    service_.answer(a_, 7);
    service_.queue = true;
    session_.show(b_, titled("unsent"));
    log_.clear();
    session_.document_replaced();
    EXPECT_THAT(log_, ElementsAre("withdraw 7", "page close doc#2", "page close doc#1"));
    EXPECT_THAT(service_.unsent, IsEmpty());

    log_.clear();
    service_.answer(b_, 9);  // a reply that was already on its way
    EXPECT_THAT(log_, ElementsAre("withdraw 9")) << "shown after its document went: taken away, the page told nothing";
}

TEST_F(NotificationSessionTest, AnUnsentNotificationClosedByThePageIsNeverSent) {
    service_.queue = true;
    session_.show(a_, titled("Ann"));
    session_.page_closed(a_);
    EXPECT_THAT(log_, ElementsAre("post doc#1 Ann"));
    EXPECT_THAT(service_.unsent, IsEmpty());
}

TEST_F(NotificationSessionTest, ARefusalReachesThePageAsAnErrorAndGoingWithdrawsTheRest) {
    service_.refuse = true;
    session_.show(a_, titled("Ann"));
    EXPECT_THAT(log_, ElementsAre("post doc#1 Ann", "page error doc#1"));
    service_.refuse = false;
    session_.show(b_, titled("Bob"));
    service_.answer(b_, 8);
    log_.clear();
    {
        std::vector<std::string> other;
        FakeService gone_with_it(other);
        std::optional<NotificationSession> window_session;
        window_session.emplace(gone_with_it, [](const PageKey&, PageNotificationEvent) {});
        window_session->show(a_, titled("x"));
        gone_with_it.answer(a_, 3);
        window_session.reset();
        EXPECT_EQ(other.back(), "withdraw 3") << "none outlives its window";
        EXPECT_EQ(gone_with_it.current(), nullptr);
    }
    session_.withdraw_all();
    EXPECT_THAT(log_, ElementsAre("withdraw 8"));
}

TEST(PageScriptNotifications, ThePagesRequestAsksTheUserAndTheAnswerReachesNewAndWaitingDocuments) {
    std::vector<std::string> log;
    FakeService service(log);
    PageScriptNotifications script(service);
    std::vector<NotificationPermission> changed;
    script.attach({"https://app.example/", [&](const std::string& s) { log.push_back("script " + s); },
                   [&](NotificationPermission p) { changed.push_back(p); }});

    script.authorization(SystemAuthorization::NotDetermined);
    log.clear();
    script.heard(R"({"kind":"requestPermission"})", "https://app.example/", true);
    EXPECT_THAT(log, ElementsAre("ask user"));
    script.authorization(SystemAuthorization::Authorized);
    EXPECT_THAT(changed, ElementsAre(NotificationPermission::Granted));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "script " + notification_permission_script(NotificationPermission::Granted, true));

    log.clear();
    const std::string show =
        R"({"kind":"show","document":"d1","number":1,"title":"Ann","body":"","tag":"","icon":"","silent":false})";
    script.heard(show, "https://app.example/", false);  // a sub-frame
    script.heard(show, "https://other.example/", true);
    EXPECT_THAT(log, IsEmpty());
    script.heard(show, "https://app.example/", true);
    service.answer(PageKey{"d1", 1}, 5);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "post d1#1 Ann");
    EXPECT_EQ(log[1], "script " + notification_event_script(PageKey{"d1", 1}, PageNotificationEvent::Show));

    log.clear();
    script.detach();
    EXPECT_THAT(log, ElementsAre("withdraw 5"));
}

TEST(PageScriptNotifications, AServiceThatAsksNothingGrantsFromTheStartWithoutAWord) {
    std::vector<std::string> log;
    FakeService service(log);
    PageScriptNotifications script(service, SystemAuthorization::Authorized);
    script.attach({"https://app.example/", [&](const std::string& s) { log.push_back(s); }, nullptr});
    EXPECT_EQ(script.permission(), NotificationPermission::Granted);
    EXPECT_THAT(log, IsEmpty());
    script.heard(R"({"kind":"requestPermission"})", "https://app.example/", true);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("granted"));
}

}  // namespace
}  // namespace nesk
