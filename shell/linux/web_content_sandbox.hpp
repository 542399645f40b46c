// Confinement of the engine's web content processes on Linux: whether they run confined, given
// what the machine offers; the one line NESK writes about it; the trial that shows whether the
// machine can confine at all; and the environment that keeps those processes inside the
// application's own cache folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

// Set to "1", it lets NESK run web content unconfined where confinement cannot start. It never
// turns off a confinement that works.
inline constexpr std::string_view kAllowUnconfinedVariable = "NESK_ALLOW_UNCONFINED";

// Where the engine runs its sandbox helpers from: fixed when the engine was built, never looked
// up in PATH, so these are the files to check.
inline constexpr std::string_view kBubblewrapPath = "/usr/bin/bwrap";
inline constexpr std::string_view kDBusProxyPath = "/usr/bin/xdg-dbus-proxy";

// How the trial confinement (sandbox_trial_command) ended.
struct SandboxTrial {
    enum class End {
        Exited,      // `code` is the exit status; 0 is success
        Signalled,   // `code` is the signal number
        NotStarted,  // `output` says why
        Unobserved,  // its end could not be waited for
    };
    End end = End::Exited;
    int code = 0;
    std::string output;  // what it wrote on standard error
};

// What the adapter found out about the machine.
struct SandboxProbe {
    bool bubblewrap_runnable = false;  // kBubblewrapPath is an executable file
    bool dbus_proxy_runnable = false;  // kDBusProxyPath is an executable file
    // Absent when it was not run (bubblewrap cannot be run at all).
    std::optional<SandboxTrial> trial;
    // The value of kAllowUnconfinedVariable, when it is set.
    std::optional<std::string> allow_unconfined;
};

struct SandboxDecision {
    enum class Kind {
        Confined,    // web content runs in the engine's sandbox
        Unconfined,  // confinement cannot start and the user allowed running without it
        Refused,     // confinement cannot start and the user did not allow that: NESK does not run
    };
    Kind kind = Kind::Confined;
    // Refused: the failure's description (the start-up failure report adds its prefix).
    // Unconfined: the warning line for standard error. Confined: absent.
    std::optional<std::string> message;
    bool operator==(const SandboxDecision&) const = default;
};

SandboxDecision decide_web_content_sandbox(const SandboxProbe& probe);

// The bubblewrap command line that shows whether this machine can confine a process the way the
// engine does (new PID, network, IPC and UTS namespaces, a user namespace where bubblewrap is not
// privileged). It runs `true` and ends at once.
std::vector<std::string> sandbox_trial_command();

struct EnvironmentAssignment {
    std::string name;
    std::string value;
    bool operator==(const EnvironmentAssignment&) const = default;
};

// The folder, inside the application's cache folder, that confined web content may write to.
std::filesystem::path web_content_cache_folder(const std::filesystem::path& app_cache_folder);

// Variables to set in NESK's own environment, which the web content processes inherit, so that
// the folders the engine opens to them for writing are NESK's own: the engine makes the folder
// holding the media framework's plugin registry writable, and that is the user's whole cache
// folder unless the registry is placed elsewhere; the graphics driver's shader cache otherwise
// lives outside what the sandbox sees. A variable the user has set already is left alone.
std::vector<EnvironmentAssignment> web_content_environment(const std::filesystem::path& app_cache_folder,
                                                           const std::function<bool(std::string_view)>& is_set);

}  // namespace nesk
