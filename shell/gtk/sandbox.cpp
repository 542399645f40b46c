#include "shell/gtk/sandbox.hpp"

#include <webkit2/webkit2.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/linux/web_content_sandbox.hpp"
#include "shell/app/web_view_settings.hpp"

namespace nesk::gtk {
namespace {

// What bubblewrap writes when it fails is one line; more is not worth keeping.
constexpr std::size_t kMaxTrialOutput = 4096;

struct Trial {
    pid_t pid = 0;
    int stderr_fd = -1;
};

struct SandboxState {
    bool begun = false;
    SandboxProbe probe;
    std::optional<Trial> trial;
    std::optional<SandboxDecision> decision;
};

SandboxState& state() {
    static SandboxState s;
    return s;
}

bool executable_file(std::string_view path) {
    const std::string p(path);
    return g_file_test(p.c_str(), G_FILE_TEST_IS_REGULAR) && ::access(p.c_str(), X_OK) == 0;
}

void set_web_content_environment(std::string_view app_identifier) {
    auto dirs = data_store_directories({DataStoreChoice::Kind::Persistent, std::nullopt}, g_get_user_data_dir(),
                                       g_get_user_cache_dir(), app_identifier);
    if (!dirs) return;  // the data store refuses such an identifier before any process starts
    // The engine opens the folder to web content only if it exists when a web process starts.
    g_mkdir_with_parents(web_content_cache_folder(dirs->cache).c_str(), 0700);
    for (const auto& [name, value] : web_content_environment(
             dirs->cache, [](std::string_view n) { return g_getenv(std::string(n).c_str()) != nullptr; }))
        g_setenv(name.c_str(), value.c_str(), TRUE);
}

// posix_spawn rather than GLib's spawning: this process is large (the sanitizers' shadow memory
// in test builds) and GLib forks to close descriptors, which copies every page table and made
// the start tens of milliseconds slower; posix_spawn shares the address space until exec.
void start_trial(SandboxState& s) {
    std::vector<std::string> command = sandbox_trial_command();
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        s.probe.trial = SandboxTrial{SandboxTrial::End::NotStarted, 0, g_strerror(errno)};
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (error != 0) {
        ::close(pipe_fds[0]);
        s.probe.trial = SandboxTrial{SandboxTrial::End::NotStarted, 0, g_strerror(error)};
        return;
    }
    s.trial = Trial{pid, pipe_fds[0]};
}

void begin(std::string_view app_identifier) {
    SandboxState& s = state();
    if (s.begun) return;
    s.begun = true;
    set_web_content_environment(app_identifier);
    s.probe.bubblewrap_runnable = executable_file(kBubblewrapPath);
    s.probe.dbus_proxy_runnable = executable_file(kDBusProxyPath);
    if (s.probe.bubblewrap_runnable) start_trial(s);
}

SandboxTrial finish_trial(const Trial& trial) {
    SandboxTrial out;
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(trial.stderr_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out.output.size() < kMaxTrialOutput) out.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(trial.stderr_fd);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(trial.pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        out.end = SandboxTrial::End::Unobserved;
    } else if (WIFEXITED(status)) {
        out.end = SandboxTrial::End::Exited;
        out.code = WEXITSTATUS(status);
    } else {
        out.end = SandboxTrial::End::Signalled;
        out.code = WTERMSIG(status);
    }
    return out;
}

const SandboxDecision& decision(std::string_view app_identifier) {
    SandboxState& s = state();
    if (s.decision) return *s.decision;
    begin(app_identifier);
    if (s.trial) {
        s.probe.trial = finish_trial(*s.trial);
        s.trial.reset();
    }
    if (const char* allow = g_getenv(std::string(kAllowUnconfinedVariable).c_str())) s.probe.allow_unconfined = allow;
    s.decision = decide_web_content_sandbox(s.probe);
    if (s.decision->kind == SandboxDecision::Kind::Unconfined && s.decision->message)
        std::fprintf(stderr, "%s\n", s.decision->message->c_str());
    return *s.decision;
}

}  // namespace

void begin_web_content_sandbox(std::string_view app_identifier) { begin(app_identifier); }

void confine_web_context(WebKitWebContext* context, std::string_view app_identifier) {
    const SandboxDecision& d = decision(app_identifier);
    switch (d.kind) {
        case SandboxDecision::Kind::Confined: webkit_web_context_set_sandbox_enabled(context, TRUE); return;
        case SandboxDecision::Kind::Unconfined: return;
        case SandboxDecision::Kind::Refused: throw std::runtime_error(d.message.value_or(std::string()));
    }
}

void wake_accessibility_bus(GDBusConnection* session_bus) {
    if (session_bus == nullptr) return;
    g_dbus_connection_call(session_bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

}  // namespace nesk::gtk
