// The body reader on its own: a job that finishes, faults, hangs or runs off its stack always
// comes back to the caller within the wait, and the next job gets a working reader.
#include "shell/linux/body_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <vector>
#include <sys/syscall.h>
#include <unistd.h>

namespace nesk {
namespace {

using namespace std::chrono_literals;

int g_seen = 0;

void add_one(void* data) { g_seen = *static_cast<int*>(data) + 1; }

// A store to the first page, which is never mapped (a null pointer the sanitizers do not see).
void fault(void*) { *reinterpret_cast<volatile int*>(std::uintptr_t{64}) = 1; }

void hang(void*) {
    for (;;) {
        const timespec second{1, 0};
        ::syscall(SYS_nanosleep, &second, nullptr);
    }
}

// Deep enough to run off any stack; the volatile frame keeps it a real recursion.
int descend(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return depth < (1 << 30) ? descend(depth + 1) + frame[0] : 0;
}

void overflow(void*) { descend(0); }

// Runs `job`, then checks that a fresh reader serves the next one.
void expect_outcome_then_recovery(void (*job)(void*), ReaderOutcome expected, std::chrono::milliseconds wait) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_in_body_reader(job, nullptr, wait), expected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, wait + 2s);
    EXPECT_EQ(body_reader_pid(), 0) << "the reader that failed is gone";
    int value = 41;
    EXPECT_EQ(run_in_body_reader(&add_one, &value, 5s), ReaderOutcome::Done);
    EXPECT_EQ(g_seen, 42);
    EXPECT_NE(body_reader_pid(), 0);
}

TEST(BodyReader, AJobRunsWithTheCallersMemoryAndTheReaderStays) {
    int value = 1;
    ASSERT_EQ(run_in_body_reader(&add_one, &value, 5s), ReaderOutcome::Done);
    EXPECT_EQ(g_seen, 2);
    const pid_t reader = body_reader_pid();
    EXPECT_NE(reader, 0);
    EXPECT_NE(reader, ::getpid());
    value = 10;
    ASSERT_EQ(run_in_body_reader(&add_one, &value, 5s), ReaderOutcome::Done);
    EXPECT_EQ(g_seen, 11);
    EXPECT_EQ(body_reader_pid(), reader) << "one reader serves every job";
}

TEST(BodyReader, AFaultEndsOnlyTheReader) { expect_outcome_then_recovery(&fault, ReaderOutcome::Died, 5s); }

TEST(BodyReader, AHangingJobIsEndedWhenTheWaitRunsOut) {
    expect_outcome_then_recovery(&hang, ReaderOutcome::TimedOut, 300ms);
}

TEST(BodyReader, RunningOffTheStackFaultsOnItsGuardPage) {
    int value = 0;
    ASSERT_EQ(run_in_body_reader(&add_one, &value, 5s), ReaderOutcome::Done);
    // The page right below the reader's stack is mapped with no access at all.
    const auto base = reinterpret_cast<std::uintptr_t>(body_reader_stack_base());
    ASSERT_NE(base, 0u);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool guarded = false;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        if (end == base) guarded = perms.starts_with("---");
    }
    EXPECT_TRUE(guarded);
    expect_outcome_then_recovery(&overflow, ReaderOutcome::Died, 5s);
}

struct Whereabouts {
    pid_t thread = 0;
    int cpu = -1;
};

void note_whereabouts(void* data) {
    auto* at = static_cast<Whereabouts*>(data);
    at->thread = static_cast<pid_t>(::syscall(SYS_gettid));
    at->cpu = ::sched_getcpu();
}

// Handing a job over must not need a second CPU: the reader is kept where the caller is, and
// follows it when the caller moves.
TEST(BodyReader, TheReaderRunsOnTheCallersCpuAndFollowsIt) {
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
    for (int round = 0; round < 20; ++round) {
        const int cpu = cpus[round % 2];
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        Whereabouts at;
        const ReaderOutcome outcome = run_in_body_reader(&note_whereabouts, &at, 5s);
        ::sched_setaffinity(0, sizeof allowed, &allowed);
        ASSERT_EQ(outcome, ReaderOutcome::Done);
        EXPECT_EQ(at.thread, body_reader_pid()) << "the job ran in the reader";
        EXPECT_EQ(at.cpu, cpu) << "round " << round;
        // Kept there, not merely woken there this once by an idle scheduler.
        cpu_set_t reader;
        ASSERT_EQ(::sched_getaffinity(body_reader_pid(), sizeof reader, &reader), 0);
        EXPECT_EQ(CPU_COUNT(&reader), 1) << "round " << round;
        EXPECT_TRUE(CPU_ISSET(cpu, &reader)) << "round " << round;
    }
}

}  // namespace
}  // namespace nesk
