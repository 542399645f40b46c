#include "src/context_thread.hpp"

#include "shell/app/fatal.hpp"
#include "src/stack_guard.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace nesk::detail {
namespace {

struct ThreadJob {
    std::function<std::shared_ptr<const void>()> produce;
    std::shared_ptr<const void> result;
};

void* context_thread_main(void* arg) {
    auto* job = static_cast<ThreadJob*>(arg);
    set_current_thread_name(kContextThreadName);
    install_stack_overflow_guard();
    try {
        job->result = job->produce();
    } catch (const std::exception& e) {
        fatal(e.what());
    } catch (...) {
        // Leaves no result: the main thread reports the panic and exits with 101.
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<const void> run_context_thread(std::function<std::shared_ptr<const void>()> produce) {
    ThreadJob job{std::move(produce), nullptr};

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int err = pthread_attr_setstacksize(&attr, kContextThreadStackSize);
    pthread_t thread{};
    if (err == 0) err = pthread_create(&thread, &attr, context_thread_main, &job);
    pthread_attr_destroy(&attr);
    if (err != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err));

    pthread_join(thread, nullptr);
    if (!job.result) {
        static constexpr char kLine[] = "the generated shell context panicked during creation\n";
        (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
        std::exit(101);
    }
    return std::move(job.result);
}

}  // namespace nesk::detail
