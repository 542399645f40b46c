// Background workers that run short tasks (packaged-asset answers) off the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nesk {

// A FIFO of tasks served by a fixed set of threads. Tasks must not touch windows or web views.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t workers);
    // Lets running tasks finish, drops those not started, and joins every worker.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `task`; it runs on some worker, after every task posted before it has started.
    void post(std::function<void()> task);

    std::size_t size() const { return threads_.size(); }

    // The process-wide pool, created on first use with one worker per online processor.
    static WorkerPool& shared();

    // Runs first on every worker thread of every pool started afterwards. The program sets it
    // once at start-up to name the workers and give them its per-thread fault reporting.
    static void set_thread_start_hook(void (*hook)());

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace nesk
