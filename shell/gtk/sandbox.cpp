#include "shell/gtk/sandbox.hpp"

#include <webkit2/webkit2.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/web_content_sandbox.hpp"
#include "shell/web_view_settings.hpp"

namespace nesk::gtk {
namespace {

// What bubblewrap writes when it fails is one line; more is not worth keeping.
constexpr std::size_t kMaxTrialOutput = 4096;

struct Trial {
    GPid pid = 0;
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
    // The engine opens these folders to web content only if they exist when it starts one.
    g_mkdir_with_parents(web_content_cache_folder(dirs->cache).c_str(), 0700);
    for (const auto& [name, value] :
         web_content_environment(dirs->cache, [](std::string_view n) { return g_getenv(std::string(n).c_str()) != nullptr; }))
        g_setenv(name.c_str(), value.c_str(), TRUE);
}

void start_trial(SandboxState& s) {
    std::vector<std::string> command = sandbox_trial_command();
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    Trial trial;
    GError* error = nullptr;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDIN_FROM_DEV_NULL);
    if (g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &trial.pid, nullptr, nullptr,
                                 &trial.stderr_fd, &error)) {
        s.trial = trial;
    } else {
        s.probe.trial = SandboxTrial{SandboxTrial::End::NotStarted, 0, error ? error->message : ""};
        g_clear_error(&error);
    }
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
    g_spawn_close_pid(trial.pid);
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
    case SandboxDecision::Kind::Confined:
        webkit_web_context_set_sandbox_enabled(context, TRUE);
        return;
    case SandboxDecision::Kind::Unconfined:
        return;
    case SandboxDecision::Kind::Refused:
        throw std::runtime_error(d.message.value_or(std::string()));
    }
}

}  // namespace nesk::gtk
