#include "shell/linux/web_content_sandbox.hpp"

namespace nesk {
namespace {

constexpr std::size_t kMaxFailureLength = 200;

// The helper's own words, made fit for the middle of one line: its first non-empty line, with
// control characters blanked and the length bounded (never cutting a UTF-8 sequence).
std::string one_line(std::string_view text) {
    std::string_view line;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        line = text.substr(0, end);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!line.empty() || end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    std::string out;
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? ' ' : c;
    }
    if (out.size() > kMaxFailureLength) {
        std::size_t cut = kMaxFailureLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        out += "...";
    }
    return out;
}

bool succeeded(const SandboxTrial& trial) { return trial.end == SandboxTrial::End::Exited && trial.code == 0; }

// Bubblewrap's own words when it gave any, otherwise how the trial ended.
std::string trial_failure(const SandboxTrial& trial) {
    std::string said = one_line(trial.output);
    if (!said.empty()) return said;
    switch (trial.end) {
        case SandboxTrial::End::Exited: return "it ended with status " + std::to_string(trial.code);
        case SandboxTrial::End::Signalled: return "it was ended by signal " + std::to_string(trial.code);
        case SandboxTrial::End::NotStarted: return "it could not be started";
        case SandboxTrial::End::Unobserved: break;
    }
    return "its end could not be observed";
}

// Why confinement cannot start; absent when it can.
std::optional<std::string> obstacle(const SandboxProbe& probe) {
    if (!probe.bubblewrap_runnable) return "bubblewrap is not installed (" + std::string(kBubblewrapPath) + ")";
    if (!probe.dbus_proxy_runnable) return "xdg-dbus-proxy is not installed (" + std::string(kDBusProxyPath) + ")";
    if (probe.trial && !succeeded(*probe.trial))
        return "bubblewrap cannot create a sandbox on this system (" + trial_failure(*probe.trial) + ")";
    return std::nullopt;
}

}  // namespace

SandboxDecision decide_web_content_sandbox(const SandboxProbe& probe) {
    std::optional<std::string> why = obstacle(probe);
    if (!why) return {SandboxDecision::Kind::Confined, std::nullopt};
    const std::string variable(kAllowUnconfinedVariable);
    if (probe.allow_unconfined == "1") {
        return {SandboxDecision::Kind::Unconfined,
                "NESK: web content runs unconfined, without the sandbox that keeps pages away from your files: " +
                    *why + " (allowed by " + variable + "=1)"};
    }
    return {SandboxDecision::Kind::Refused, "web content cannot be confined: " + *why + "; set " + variable +
                                                "=1 to run NESK without the sandbox that keeps pages away from "
                                                "your files"};
}

std::vector<std::string> sandbox_trial_command() {
    // The same namespaces the engine asks for its web processes, over a minimal tree: binding
    // all of / would cost a bind per mount point.
    return {std::string(kBubblewrapPath),
            "--unshare-pid",
            "--unshare-net",
            "--unshare-ipc",
            "--unshare-uts",
            "--die-with-parent",
            "--ro-bind",
            "/usr",
            "/usr",
            "--ro-bind-try",
            "/bin",
            "/bin",
            "--ro-bind-try",
            "/lib",
            "/lib",
            "--ro-bind-try",
            "/lib64",
            "/lib64",
            "--",
            "/bin/true"};
}

std::filesystem::path web_content_cache_folder(const std::filesystem::path& app_cache_folder) {
    return app_cache_folder / "web-content";
}

std::vector<EnvironmentAssignment> web_content_environment(const std::filesystem::path& app_cache_folder,
                                                           const std::function<bool(std::string_view)>& is_set) {
    const std::filesystem::path folder = web_content_cache_folder(app_cache_folder);
    std::vector<EnvironmentAssignment> out;
    // The engine opens the registry file's folder for writing: this folder, and nothing above.
    if (!is_set("GST_REGISTRY")) out.push_back({"GST_REGISTRY", (folder / "gstreamer-registry.bin").string()});
    // The driver adds a folder of its own below this one.
    if (!is_set("MESA_SHADER_CACHE_DIR")) out.push_back({"MESA_SHADER_CACHE_DIR", folder.string()});
    return out;
}

}  // namespace nesk
