// A core handler that throws inside a real engine callback: the toolkit guard ends the run with
// NESK's own report and SIGABRT, never std::terminate's word or an exception unwinding through GLib.
#include "shell/linux/ipc_relay.hpp"
#include "tests/gtk/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace nesk::gtk {
namespace {

class ToolkitGuardInEngine : public EngineTest {
protected:
    ToolkitGuardInEngine() : EngineTest(400, 300) {}

    // Shows a packaged page with `body` through `hooks` (whose "shell" scheme serves it, unless
    // the hooks bring their own), then runs the engine until the process ends.
    [[noreturn]] void run_page(WebViewSetup hooks, const std::string& body) {
        if (hooks.schemes.empty()) {
            hooks.schemes.push_back({"shell", [body](HttpRequest, const BodyReader&, SchemeResponder respond) {
                                         HttpResponse r;
                                         r.add_header("Content-Type", "text/html");
                                         r.body.assign(body.begin(), body.end());
                                         respond(std::move(r));
                                     }});
        }
        show_web_view(std::move(hooks));
        spin_until([] { return false; }, std::chrono::seconds(60), true);
        std::exit(0);  // the handler never ran: the death test fails on the missing report
    }
};

TEST_F(ToolkitGuardInEngine, AThrowingCoreHandlerEndsTheRunWithNesksReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* entry;
        std::function<WebViewSetup()> hooks;
    } cases[] = {
        {"a scheme request",
         [] {
             WebViewSetup hooks;
             hooks.schemes.push_back({"shell", [](HttpRequest, const BodyReader&, SchemeResponder) {
                                          throw std::runtime_error("the handler of a scheme request broke");
                                      }});
             return hooks;
         }},
        {"a page message",
         [] {
             WebViewSetup hooks;
             hooks.ipc_message = [](std::string_view, std::string_view) {
                 throw std::runtime_error("the handler of a page message broke");
             };
             hooks.init_scripts.push_back(
                 {"window.addEventListener('DOMContentLoaded', () => { const message = 'hello'; " + ipc_forward_js() +
                      " });",
                  true});
             return hooks;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string expected = std::string("\nerror while running NESK: the handler of ") + c.entry + " broke\n";
        EXPECT_EXIT(run_page(c.hooks(), "<p>page</p>"), ::testing::KilledBySignal(SIGABRT), expected);
    }
}

}  // namespace
}  // namespace nesk::gtk
