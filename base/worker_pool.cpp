#include "base/worker_pool.hpp"

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace nesk {

namespace {

std::atomic<void (*)()> g_thread_start_hook{nullptr};

}  // namespace

void WorkerPool::set_thread_start_hook(void (*hook)()) { g_thread_start_hook.store(hook); }

WorkerPool::WorkerPool(std::size_t workers) {
    threads_.reserve(std::max<std::size_t>(workers, 1));
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        // A task that ends the process would otherwise wait here for itself.
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
    }
}

void WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::run() {
    if (auto hook = g_thread_start_hook.load()) hook();
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A failing task must not take the worker, and with it the process, down.
        }
    }
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool([] {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<std::size_t>(online) : std::size_t{1};
    }());
    return pool;
}

}  // namespace nesk
