// Start-up: the prelude, the context thread and the fatal-report convention.
#include "base/worker_pool.hpp"
#include "shell/app/fatal.hpp"
#include "src/context_thread.hpp"
#include "src/prelude.hpp"
#include "src/stack_guard.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <thread>

namespace nesk {
namespace {

// Runs `body` in a forked child and returns its exit status (as from waitpid).
template <typename F>
int in_child(F body) {
    pid_t pid = ::fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string fd_target(int fd) {
    char buf[PATH_MAX] = {};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(Prelude, ReopensClosedStandardDescriptorsOnDevNull) {
    int status = in_child([] {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        run_process_prelude();
        return fd_target(0) == "/dev/null" && fd_target(1) == "/dev/null" && fd_target(2) == "/dev/null";
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Prelude, LeavesOpenDescriptorsAloneWhenOnlyOneIsClosed) {
    int status = in_child([] {
        std::string out_before = fd_target(STDOUT_FILENO);
        ::close(STDIN_FILENO);
        run_process_prelude();
        return fd_target(0) == "/dev/null" && fd_target(STDOUT_FILENO) == out_before;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Prelude, WritingToAClosedPipeFailsInsteadOfKilling) {
    int status = in_child([] {
        run_process_prelude();
        int fds[2];
        if (::pipe(fds) != 0) return false;
        ::close(fds[0]);
        ssize_t n = ::write(fds[1], "x", 1);
        return n == -1 && errno == EPIPE;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
    struct Seen {
        std::size_t stack_size = 0;
        std::string name;
        char kernel_name[32] = {};
        bool main = true;
    };
    auto seen = build_on_context_thread<Seen>([] {
        Seen s;
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &s.stack_size);
        pthread_attr_destroy(&attr);
        s.name = current_thread_name();
        pthread_getname_np(pthread_self(), s.kernel_name, sizeof s.kernel_name);
        s.main = on_main_thread();
        return s;
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->stack_size, 8388608u);
    EXPECT_EQ(seen->name, "generated shell context creation");
    EXPECT_STREQ(seen->kernel_name, "generated shell");  // the kernel keeps 15 bytes
    EXPECT_FALSE(seen->main);
}

using StartupDeathTest = ::testing::Test;

TEST(StartupDeathTest, FatalReportNamesTheThreadAndAborts) {
    EXPECT_EXIT(fatal("error while running NESK: menu failed"), ::testing::KilledBySignal(SIGABRT),
                "fatal error on thread 'main':\nerror while running NESK: menu failed\n");
}

TEST(StartupDeathTest, AFailingContextBuildIsReportedOnTheContextThread) {
    EXPECT_EXIT(build_on_context_thread<int>([]() -> int { throw std::runtime_error("bad compiled-in URL: x"); }),
                ::testing::KilledBySignal(SIGABRT),
                "fatal error on thread 'generated shell context creation':\nbad compiled-in URL: x\n");
}

TEST(StartupDeathTest, AContextThreadThatDeliversNothingExitsWith101) {
    EXPECT_EXIT(build_on_context_thread<int>([]() -> int { throw 42; }), ::testing::ExitedWithCode(101),
                "the generated shell context panicked during creation");
}

// Deep enough recursion to run off any stack; the volatile frame defeats tail calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

TEST(StartupDeathTest, AStackOverflowOnAnyThreadIsReportedAndAborts) {
    EXPECT_EXIT(
        {
            std::thread t([] {
                set_current_thread_name("overflow test");
                install_stack_overflow_guard();
                recurse(0);
            });
            t.join();
        },
        ::testing::KilledBySignal(SIGABRT), "thread 'overflow test' has overflowed its stack");
}

TEST(StartupDeathTest, WorkerThreadsAreGuardedToo) {
    EXPECT_EXIT(
        {
            guard_worker_threads();
            WorkerPool pool(1);
            pool.post([] { recurse(0); });
            ::pause();
        },
        ::testing::KilledBySignal(SIGABRT), "thread 'nesk worker' has overflowed its stack");
}

}  // namespace
}  // namespace nesk
