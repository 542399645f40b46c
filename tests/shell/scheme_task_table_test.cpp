// The scheme-task table: requests reach their handler, each is answered at most once, answers
// from other threads wait for the event loop, and a task the engine stopped is never answered.
#include "shell/app/scheme_task_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nesk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the engine saw of its tasks: "<name> <status>" per finished task.
struct Engine {
    std::vector<std::string> finished;
    std::vector<std::unique_ptr<int>> objects;  // stand-ins for the engine's own task objects
    std::vector<bool> let_go;
};

class FakeTask final : public SchemeTask {
public:
    FakeTask(Engine& engine, std::size_t index, std::string name)
        : SchemeTask(engine.objects[index].get()), engine_(engine), index_(index), name_(std::move(name)) {}
    bool open() const override { return !engine_.let_go[index_]; }
    void finish(const HttpResponse& response) override {
        engine_.finished.push_back(name_ + " " + std::to_string(response.status));
    }

private:
    Engine& engine_;
    std::size_t index_;
    std::string name_;
};

HttpResponse status(int code) {
    HttpResponse r;
    r.status = code;
    return r;
}

class SchemeTaskTableTest : public ::testing::Test {
protected:
    SchemeTaskTableTest() { loop_.launch_finished(); }

    // Starts a task named `name` whose handler keeps its responder in `responders_`.
    std::size_t start(const std::string& name, std::string method = "POST", BodyReader read_body = {}) {
        const std::size_t index = engine_.objects.size();
        engine_.objects.push_back(std::make_unique<int>(0));
        engine_.let_go.push_back(false);
        if (!read_body) read_body = [] { return BodyRead(std::vector<std::uint8_t>{}); };
        table_->start(std::make_unique<FakeTask>(engine_, index, name),
                      HttpRequest{std::move(method), "ipc://localhost/x", {}}, std::move(read_body),
                      [this](HttpRequest, const BodyReader&, SchemeResponder respond) {
                          responders_.push_back(std::move(respond));
                      });
        return index;
    }

    EventLoop loop_;
    std::shared_ptr<SchemeTaskTable> table_ = SchemeTaskTable::create(loop_);
    Engine engine_;
    std::vector<SchemeResponder> responders_;
};

TEST_F(SchemeTaskTableTest, AnAnswerOnTheMainThreadFinishesTheTaskOnceAndOnlyOnce) {
    start("a");
    responders_[0](status(200));
    responders_[0](status(500));
    EXPECT_THAT(engine_.finished, ElementsAre("a 200"));
    EXPECT_EQ(table_->open_count(), 0u);
}

TEST_F(SchemeTaskTableTest, AnswersFromOtherThreadsWaitForTheEventLoopAndKeepTheirOrder) {
    start("a");
    start("b");
    std::thread worker([&] {
        responders_[1](status(201));
        responders_[0](status(200));
        responders_[1](status(500));  // a second answer: dropped on the main thread
    });
    worker.join();
    EXPECT_THAT(engine_.finished, IsEmpty());  // nothing touches a task off the main thread
    loop_.before_sleep();
    EXPECT_THAT(engine_.finished, ElementsAre("b 201", "a 200"));
}

TEST_F(SchemeTaskTableTest, ATaskTheEngineStoppedOrLetGoIsNeverAnswered) {
    const std::size_t stopped = start("stopped");
    const std::size_t gone = start("gone");
    start("kept");
    table_->stop(engine_.objects[stopped].get());
    engine_.let_go[gone] = true;
    EXPECT_EQ(table_->open_count(), 1u);
    for (auto& respond : responders_) respond(status(200));
    EXPECT_THAT(engine_.finished, ElementsAre("kept 200"));

    // A responder that outlives the table answers nothing.
    start("late");
    SchemeResponder late = responders_.back();
    table_.reset();
    late(status(200));
    EXPECT_THAT(engine_.finished, ElementsAre("kept 200"));
}

TEST_F(SchemeTaskTableTest, TheBodyIsReadOnlyWhenAskedAndNeverForAMethodWithoutOne) {
    const struct {
        const char* method;
        bool handler_asks;
        int engine_reads;
    } cases[] = {{"POST", true, 1}, {"PUT", true, 1},  {"POST", false, 0},
                 {"GET", true, 0},  {"HEAD", true, 0}, {"", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.handler_asks ? ", asked" : ", not asked"));
        int reads = 0;
        BodyRead seen = BodyFailure::Unreadable;
        engine_.objects.push_back(std::make_unique<int>(0));
        engine_.let_go.push_back(false);
        table_->start(
            std::make_unique<FakeTask>(engine_, engine_.objects.size() - 1, "t"),
            HttpRequest{c.method, "ipc://localhost/x", {}},
            [&reads]() -> BodyRead {
                ++reads;
                return std::vector<std::uint8_t>{'{', '}'};
            },
            [&](HttpRequest, const BodyReader& read_body, SchemeResponder) {
                if (c.handler_asks) seen = read_body();
            });
        EXPECT_EQ(reads, c.engine_reads);
        if (c.handler_asks) {
            const auto expected = c.engine_reads ? std::vector<std::uint8_t>{'{', '}'} : std::vector<std::uint8_t>{};
            EXPECT_EQ(std::get<std::vector<std::uint8_t>>(seen), expected);
        }
    }
}

TEST(SchemeRegistration, OnesNoEngineTakesAreRefusedByName) {
    const auto handler = [](HttpRequest, const BodyReader&, SchemeResponder) {};
    EXPECT_NO_THROW(check_scheme_registration({"ipc", handler}));
    const struct {
        SchemeRegistration registration;
        const char* message;
    } refused[] = {
        {{"", handler}, "failed to register the URL scheme handler for \"\""},
        {{"https", handler}, "failed to register the URL scheme handler for \"https\""},
        {{"Blob", handler}, "failed to register the URL scheme handler for \"Blob\""},
        {{"shell", nullptr}, "failed to register the URL scheme handler for \"shell\""},
    };
    for (const auto& r : refused) {
        try {
            check_scheme_registration(r.registration);
            ADD_FAILURE() << "accepted " << r.registration.scheme;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}

}  // namespace
}  // namespace nesk
