#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "assets/shell_request.hpp"
#include "assets/shell_scheme_handler.hpp"
#include "base/worker_pool.hpp"

namespace nesk::assets {
namespace {

constexpr const char* kOrigin = "https://app.nesk-messenger.chat";

TEST(ShellSchemeHandler, AnswersEachRequestOnceFromAWorker) {
    const std::vector<HttpHeader> extra{{"X-Content-Type-Options", "nosniff"}};
    const SchemeHandler handler = make_shell_scheme_handler(packaged_assets(), kOrigin, extra);

    constexpr int kRequests = 24;
    std::mutex mutex;
    std::vector<std::pair<int, HttpResponse>> answers;
    std::atomic<int> on_caller_thread{0};
    std::promise<void> all_done;
    const auto caller = std::this_thread::get_id();
    // Method, headers and body do not matter: the body is never read, whatever the method.
    std::atomic<int> body_reads{0};
    const BodyReader read_body = [&]() -> BodyRead {
        ++body_reads;
        return BodyFailure::Unreadable;
    };

    for (int i = 0; i < kRequests; ++i) {
        HttpRequest request{i % 3 ? "GET" : "POST",
                            i % 2 ? "shell://localhost/x.svg?i=1" : "shell://localhost/",
                            {{"Content-Type", "application/json"}}};
        handler(std::move(request), read_body, [&, i](HttpResponse response) {
            if (std::this_thread::get_id() == caller) ++on_caller_thread;
            std::lock_guard lock(mutex);
            answers.emplace_back(i, std::move(response));
            if (answers.size() == kRequests) all_done.set_value();
        });
    }
    ASSERT_EQ(all_done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a second answer would land here

    std::lock_guard lock(mutex);
    ASSERT_EQ(answers.size(), std::size_t{kRequests});
    EXPECT_EQ(on_caller_thread, 0);
    EXPECT_EQ(body_reads, 0);
    std::vector<int> seen(kRequests, 0);
    for (const auto& [i, response] : answers) {
        ++seen[i];
        const HttpResponse want = answer_shell_request(
            packaged_assets(), i % 2 ? "shell://localhost/x.svg?i=1" : "shell://localhost/", kOrigin, extra);
        EXPECT_EQ(response.status, want.status);
        EXPECT_EQ(response.body, want.body);
        const std::vector<HttpHeader> headers = complete_headers(response);
        ASSERT_EQ(headers.size(), 3u);
        EXPECT_EQ(headers[0].name, "X-Content-Type-Options");
        EXPECT_EQ(*response.header("content-type"), i % 2 ? "image/svg+xml" : "text/html");
    }
    for (int count : seen) EXPECT_EQ(count, 1);
}

TEST(WorkerPool, RunsTasksInPostingOrderAndDropsUnstartedOnesAtShutdown) {
    std::vector<int> order;
    std::promise<void> gate, first_started, drained, blocked, release;
    std::atomic<int> ran{0};
    auto pool = std::make_unique<WorkerPool>(1);

    pool->post([&] {
        first_started.set_value();
        gate.get_future().wait();
        order.push_back(0);
    });
    first_started.get_future().wait();
    for (int i = 1; i <= 3; ++i) pool->post([&, i] { order.push_back(i); });
    gate.set_value();
    pool->post([&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    // Keep the only worker busy, queue one more task, then shut down while it is still busy:
    // shutdown waits for the running task and the queued one never starts.
    auto release_future = release.get_future();
    pool->post([&] {
        blocked.set_value();
        release_future.wait();
    });
    blocked.get_future().wait();
    pool->post([&] { ++ran; });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    pool.reset();
    releaser.join();
    EXPECT_EQ(ran, 0);
}

TEST(WorkerPool, SharedPoolHasOneWorkerPerOnlineProcessorAndSurvivesThrowingTasks) {
    WorkerPool& pool = WorkerPool::shared();
    EXPECT_EQ(&pool, &WorkerPool::shared());
    EXPECT_EQ(pool.size(), static_cast<std::size_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))));

    std::promise<void> after;
    pool.post([] { throw std::runtime_error("task failed"); });
    for (std::size_t i = 0; i + 1 < pool.size(); ++i) pool.post([] {});
    pool.post([&] { after.set_value(); });
    EXPECT_EQ(after.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
}  // namespace nesk::assets
