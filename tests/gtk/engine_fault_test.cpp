// The engine fault the body reader (shell/gtk/scheme_body.cpp) exists for: the engine's own
// accessor for a custom-scheme request's body, webkit_uri_scheme_request_get_http_body(), ends
// the calling process when the page sent a Blob, or FormData holding a File. Each body is handed
// to the accessor in a forked copy of this process, so the fault ends only that copy.
//
// When EngineFault.TheBodyAccessorFaultsOnBlobBodies fails because the Blob bodies were read,
// the installed engine no longer has the fault: on that version and later, the body reader can
// give way to the accessor called in process.
#include "tests/gtk/engine_fixture.hpp"

#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>

#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {
namespace {

using namespace std::chrono_literals;

// What the accessor did in the forked copy: the bytes it read, and the signal that ended it, if one did.
struct AccessorRun {
    std::string bytes;
    int signal = 0;     // the signal that ended the copy; 0 when it exited
    bool hung = false;  // killed after the wait
    bool operator==(const AccessorRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AccessorRun& run) {
    if (run.hung) return out << "hung";
    out << "read \"" << run.bytes << "\"";
    if (run.signal != 0) out << ", then killed by " << strsignal(run.signal);
    return out;
}

AccessorRun read_bytes(const std::string& bytes) { return {bytes}; }
AccessorRun killed_before_reading(int signal) { return {"", signal}; }

// The accessor's whole answer, read in the copy and written to `out`.
[[noreturn]] void read_with_engine_accessor(WebKitURISchemeRequest* request, int out) {
    // The fault is to end the copy as it would end the shell: the sanitizer's own fault handler
    // would turn it into an exit, and a core file would only litter.
    struct sigaction fault {};
    fault.sa_handler = SIG_DFL;
    sigemptyset(&fault.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT}) ::sigaction(sig, &fault, nullptr);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    GlibPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    char buffer[4096];
    gssize got = 0;
    while (stream && (got = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0) {
        if (::write(out, buffer, static_cast<std::size_t>(got)) != got) ::_exit(2);
    }
    ::_exit(got < 0 ? 3 : 0);
}

AccessorRun run_engine_accessor(WebKitURISchemeRequest* request) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
    const pid_t copy = ::fork();
    if (copy < 0) throw std::runtime_error("no fork");
    if (copy == 0) {
        ::close(pipe_ends[0]);
        read_with_engine_accessor(request, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    AccessorRun run;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{pipe_ends[0], POLLIN, 0};
        if (left <= 0ms || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            run.hung = true;
            ::kill(copy, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        run.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(copy, &status, 0) < 0 && errno == EINTR) {}
    if (!run.hung && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// A bare web view of its own context, whose "probe" scheme hands every POST body to the
// engine's accessor and keeps what that did under the request's path.
class EngineFault : public EngineTest {
protected:
    EngineFault() : EngineTest(400, 300) {}

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        context_.reset(webkit_web_context_new_ephemeral());
        webkit_web_context_register_uri_scheme(context_.get(), "probe", &EngineFault::on_request, this, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, "probe");
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "probe");
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show_all(GTK_WIDGET(window_));
    }

    void TearDown() override {
        if (view_) gtk_widget_destroy(GTK_WIDGET(view_));
        EngineTest::TearDown();
    }

    static void on_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<EngineFault*>(data);
        const std::string path = webkit_uri_scheme_request_get_path(request);
        std::string page = "<p>probe</p>";
        if (path == "/index.html") {
            page = self->page_;
        } else if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") == 0) {
            self->runs_[path] = run_engine_accessor(request);
        }
        GlibPtr<GInputStream> stream(g_memory_input_stream_new_from_data(g_strdup(page.c_str()), -1, g_free));
        webkit_uri_scheme_request_finish(request, stream.get(), -1, "text/html");
    }

    GlibPtr<WebKitWebContext> context_;
    WebKitWebView* view_ = nullptr;
    std::string page_;
    std::map<std::string, AccessorRun> runs_;
};

TEST_F(EngineFault, TheBodyAccessorFaultsOnBlobBodies) {
    page_ = R"(<script>
      (async () => {
        const form = new FormData();
        form.append('a', new File(['x'], 'a.txt'));
        for (const [path, body] of [['/bytes', 'abc'], ['/blob', new Blob(['x'])], ['/form-file', form]]) {
          try { await fetch('probe://localhost' + path, {method: 'POST', body}); } catch (e) {}
        }
      })();
    </script>)";
    webkit_web_view_load_uri(view_, "probe://localhost/index.html");
    ASSERT_TRUE(spin_until([&] { return runs_.size() == 3; }, 60s, false));

    const std::string version = std::to_string(webkit_get_major_version()) + "." +
                                std::to_string(webkit_get_minor_version()) + "." +
                                std::to_string(webkit_get_micro_version());
    // A plain body reads: the copy itself can run the accessor.
    EXPECT_EQ(runs_["/bytes"], read_bytes("abc"));
    const std::string fixed = "WebKitGTK " + version +
                              " reads this body without faulting: the body reader in shell/gtk/scheme_body.cpp is no "
                              "longer needed from this version on";
    EXPECT_EQ(runs_["/blob"], killed_before_reading(SIGSEGV)) << fixed;
    EXPECT_EQ(runs_["/form-file"], killed_before_reading(SIGSEGV)) << fixed;
}

}  // namespace
}  // namespace nesk::gtk
