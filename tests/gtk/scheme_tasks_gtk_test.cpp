// Custom-scheme requests in a real engine: every "ipc" answer is readable whatever the request
// holds, bodies are read only once the bridge's header checks pass, the "shell" scheme serves
// whatever a request carries, and answers from other threads travel through the event loop.
#include "bridge/bridge.hpp"
#include "bridge/builtin_modules.hpp"
#include "shell/gtk/scheme_body.hpp"
#include "shell/linux/body_reader.hpp"
#include "shell/gtk/web_view.hpp"
#include "tests/gtk/engine_fixture.hpp"
#include "shell/app/web_view_scheme_request.hpp"

#include <webkit2/webkit2.h>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace nesk::gtk {
namespace {

// Runs pages in a live web view whose fetches end in two handlers: "shell" serves text from
// pages_, and "ipc" either keeps a report or calls a real Bridge. A page collects what it could
// read of its answers and POSTs that as one JSON report, which wait_report parses for the test to
// compare. What the page cannot see is recorded on this side: request methods, body reads and the
// body reader's pid. Answers under /worker/ wait in held_ until the test gives them. start() comes
// first in each test, since it builds both the bridge and the view.
bridge::BridgeKey test_key() {
    std::array<std::uint8_t, 16> bytes{};
    // The bytes run 1, 8, 15 and so on up to 106 for i = 15, so the cast loses nothing. Each call
    // gives the same key, which is how the page and the bridge agree on it.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(7 * i + 1);
    return bridge::BridgeKey::from_bytes(bytes);
}

class SchemesInEngine : public EngineTest {
protected:
    SchemesInEngine() : EngineTest(400, 300) {}

    void TearDown() override {
        // A worker still running must end before the base class destroys the view whose requests
        // it answers, and a std::thread destroyed while joinable would terminate the process.
        if (worker_.joinable()) worker_.join();
        EngineTest::TearDown();
    }

    // "shell" serves `pages` (answering paths under /worker/ later, from another thread);
    // "ipc" keeps reports and hands everything else to a real bridge.
    void start(std::map<std::string, std::string> pages) {
        pages_ = std::move(pages);
        auto modules = std::make_shared<bridge::ModuleRegistry>();
        EXPECT_TRUE(bridge::register_builtin_modules(*modules));
        // The bridge is made before the view exists, so it gets a lookup that reads host_ at each
        // call. Labels other than "main" give null.
        bridge_ = std::make_unique<bridge::Bridge>(
            test_key(), access::build_access_policy(), modules,
            [this](std::string_view label) -> WebViewHandle* { return label == "main" ? host_.get() : nullptr; },
            "linux");
        WebViewSetup hooks;
        hooks.schemes.push_back({"shell", [this](HttpRequest request, const BodyReader&, SchemeResponder respond) {
                                     const std::string path =
                                         request.url.substr(std::string("shell://localhost").size());
                                     shell_methods_.push_back(request.method);
                                     HttpResponse r;
                                     r.add_header("Content-Type", "text/html");
                                     r.add_header("Access-Control-Allow-Origin", "*");
                                     auto it = pages_.find(path);
                                     // A path that is not in pages_ is answered with its own text,
                                     // which lets a test tell held answers apart by their bodies.
                                     const std::string text = it == pages_.end() ? path : it->second;
                                     r.body.assign(text.begin(), text.end());
                                     if (path.rfind("/worker/", 0) == 0) {
                                         // Returning without an answer leaves the request pending
                                         // until the test calls the kept responder.
                                         held_.emplace_back(std::move(respond), std::move(r));
                                     } else {
                                         respond(std::move(r));
                                     }
                                 }});
        hooks.schemes.push_back(
            {"ipc", [this](HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
                 // Reports are kept here, never handed to the bridge.
                 if (request.url.rfind("ipc://localhost/report/", 0) == 0) {
                     keep_report(request, read_body());
                     HttpResponse r;
                     r.add_header("Access-Control-Allow-Origin", "*");
                     respond(std::move(r));
                     return;
                 }
                 // Sampled before the bridge handles the request, so entry n shows the state that
                 // requests 0 to n - 1 left behind.
                 reader_at_arrival_.push_back(body_reader_pid());
                 // Counts the reads the bridge asks for, whether or not they succeed. read_body is
                 // captured by reference, so this wrapper is good only while the caller's reader
                 // is.
                 const BodyReader counted = [this, &read_body] {
                     ++body_reads_;
                     return read_body();
                 };
                 bridge_->handle_scheme_request("main", request, counted, respond);
             }});
        hooks.init_scripts = bridge_->page_scripts("main", "main");
        show_web_view(std::move(hooks));
    }

    // Hides the base version to turn the loop hooks on by default. The result is dropped, so
    // callers check their condition again afterwards.
    void spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit, bool loop_hooks = true) {
        EngineTest::spin_until(done, limit, loop_hooks);
    }

    // A report that does not come within 60 seconds yields the string "<no report>", so the
    // comparison fails with a readable value and not a parse error.
    boost::json::value wait_report(const std::string& name) {
        spin_until([&] { return reports_.count(name) > 0; }, std::chrono::seconds(60));
        return reports_.count(name) ? boost::json::parse(reports_[name]) : boost::json::value("<no report>");
    }

    std::unique_ptr<bridge::Bridge> bridge_;
    std::map<std::string, std::string> pages_;
    std::vector<std::string> shell_methods_;
    std::vector<std::pair<SchemeResponder, HttpResponse>> held_;
    std::thread worker_;
    int body_reads_ = 0;
    std::vector<pid_t> reader_at_arrival_;  // the body reader when each bridge request arrived
};

// Makes sure a body reader is running, so a body read that kills it shows.
pid_t running_reader() {
    run_in_body_reader([](void*) {}, nullptr, std::chrono::seconds(5));
    return body_reader_pid();
}

// Each case: [status, body text, Shell-Response] as the page read them, or "failed".
std::string cases_page(const std::string& cases) {
    // `cases` is pasted in as JavaScript array items of name, headers and body. Each fetch is
    // awaited before the next, so requests arrive in the listed order and can be matched by index.
    // bridge() lays a case's headers over the defaults: a case that gives its own Content-Type
    // replaces the JSON one and still sends the key. A missing Shell-Response reads as null.
    return std::string(kReportJs) + "<script>const key = '" + std::string(test_key().text()) + R"(';
      const url = 'ipc://localhost/plugin%3Awindow%7Cclose';
      const bridge = (extra) => Object.assign({'Content-Type': 'application/json', 'Shell-Invoke-Key': key,
                                               'Shell-Callback': '1', 'Shell-Error': '2'}, extra);
      const form = (value) => { const f = new FormData(); f.append('a', value); return f; };
      (async () => {
        const out = {};
        for (const [name, headers, body] of [)" +
           cases + R"(]) {
          try {
            const r = await fetch(url, {method: 'POST', headers, body});
            out[name] = [r.status, await r.text(), r.headers.get('Shell-Response')];
          } catch (e) { out[name] = 'failed'; }
        }
        report('cases', out);
      })();
    </script>)";
}

TEST_F(SchemesInEngine, EveryIpcAnswerIsReadableAndBodiesAreReadOnlyAfterTheHeaderChecks) {
    // This text means the request got as far as the command's access check. It comes with status
    // 200 and Shell-Response "error", while the failures before that point come as 500 without the
    // header.
    const std::string refused = "\"Command plugin:window|close not allowed by ACL\"";
    start({{"/index.html", cases_page(R"(
        ['json', bridge({}), '{"a":1}'],
        ['blob', bridge({'Content-Type': 'application/octet-stream'}), new Blob(['x'])],
        ['jsonBlob', bridge({}), new Blob(['{}'], {type: 'application/json'})],
        ['formBlob', bridge({'Content-Type': 'application/octet-stream'}), form(new Blob(['x']))],
        ['formFile', bridge({'Content-Type': 'application/octet-stream'}), form(new File(['x'], 'a.txt'))],
        ['keyControl', bridge({'Shell-Invoke-Key': 'k\x01'}), '{}'],
        ['typeControl', bridge({'Content-Type': 'application/json\x01'}), '{}'],
        ['keylessBlob', {'Content-Type': 'application/octet-stream', 'Shell-Callback': '1', 'Shell-Error': '2'},
         new Blob(['x'])],
        ['after', bridge({}), '[]'],
    )")}});
    const boost::json::value cases = wait_report("cases");
    const boost::json::value unreadable = {500, "failed to read the request body", nullptr};
    EXPECT_EQ(cases, (boost::json::value{
                         {"json", {200, refused, "error"}},
                         {"blob", unreadable},
                         {"jsonBlob", unreadable},
                         {"formBlob", unreadable},
                         {"formFile", unreadable},
                         {"keyControl", {500, "Shell invoke key header value must be a string", nullptr}},
                         // A type that is not plain text counts as raw bytes.
                         {"typeControl", {200, refused, "error"}},
                         {"keylessBlob", {500, "missing Shell-Invoke-Key header", nullptr}},
                         {"after", {200, refused, "error"}},
                     }));
    // Only the requests that passed every header check had their bodies read: the keyless Blob
    // never reached the reader, which a Blob ends.
    EXPECT_EQ(body_reads_, 7);
    // The seven reads are the nine cases less keyControl and keylessBlob, which fail on the key
    // header. The size is asserted because the indexes below need it.
    ASSERT_EQ(reader_at_arrival_.size(), 9u);
    // Entry 7 is keylessBlob, which arrives just after typeControl had its body read, so a reader
    // should be running. With none, the next check could compare 0 with 0 and prove nothing.
    EXPECT_NE(reader_at_arrival_[7], 0);
    EXPECT_EQ(reader_at_arrival_[8], reader_at_arrival_[7]);
}

TEST_F(SchemesInEngine, BodiesOverTheCapAreRefusedWithAText) {
    // Tests both sides of the limit: cap + 1 bytes are refused and exactly cap bytes pass. The
    // passing body comes second, so it also shows that a refusal does not spoil the next request.
    const std::string cap = std::to_string(kMaxRequestBodyBytes);
    start({{"/index.html", cases_page(R"(
        ['over', bridge({'Content-Type': 'application/octet-stream'}), new Uint8Array()" +
                                      cap + R"( + 1)],
        ['at', bridge({'Content-Type': 'application/octet-stream'}), new Uint8Array()" +
                                      cap + R"()],
    )")}});
    EXPECT_EQ(wait_report("cases"),
              (boost::json::value{{"over", {500, "request body too large", nullptr}},
                                  {"at", {200, "\"Command plugin:window|close not allowed by ACL\"", "error"}}}));
}

TEST_F(SchemesInEngine, TheShellSchemeServesWhateverTheRequestCarries) {
    start({{"/index.html", std::string(kReportJs) + R"(<script>
      (async () => {
        const f = new FormData(); f.append('a', new File(['x'], 'a.txt'));
        const out = [];
        for (const init of [{method: 'POST', body: new Blob(['x'])}, {method: 'POST', body: f},
                            {method: 'PUT', body: 'text'}, {headers: {'X-Odd': 'a\x01b'}}]) {
          try {
            const r = await fetch('shell://localhost/other.html', init);
            out.push([r.status, await r.text()]);
          } catch (e) { out.push('failed'); }
        }
        report('served', out);
      })();
    </script>)"},
           {"/other.html", "other"}});
    // Taken before wait_report spins. Reading a Blob would end this reader, so the same pid
    // afterwards shows that none was read.
    const pid_t reader = running_reader();
    const boost::json::value served = {200, "other"};
    EXPECT_EQ(wait_report("served"), (boost::json::value{served, served, served, served}));
    EXPECT_EQ(body_reader_pid(), reader) << "a Blob body was read";
    // The first GET is the page itself. The other four follow the init list, whose last entry
    // names no method and so is a GET.
    EXPECT_EQ(shell_methods_, (std::vector<std::string>{"GET", "POST", "POST", "PUT", "GET"}));
}

TEST_F(SchemesInEngine, AnswersFromAnotherThreadWaitForTheEventLoopAndKeepTheirOrder) {
    start({{"/index.html", std::string(kReportJs) + R"(<script>
      const order = [];
      Promise.all(['a', 'b', 'c'].map((n) => fetch('shell://localhost/worker/' + n)
          .then((r) => r.text()).then((t) => order.push(t))))
        .then(() => report('order', order));
    </script>)"},
           {"/worker/a", "a"},
           {"/worker/b", "b"},
           {"/worker/c", "c"}});
    spin_until([&] { return held_.size() == 3; }, std::chrono::seconds(60));
    ASSERT_EQ(held_.size(), 3u);
    // Answered from another thread in the order c, b, a.
    worker_ = std::thread([this] {
        // Index 2 is the request that arrived last, c. The main thread waits in join meanwhile, so
        // held_ has one user at a time.
        for (int i = 2; i >= 0; --i) held_[i].first(std::move(held_[i].second));
    });
    worker_.join();
    // Runs the main context for half a second without the before-sleep point, so an answer that
    // skipped the event loop would have time to show up as a report.
    spin_until([] { return false; }, std::chrono::milliseconds(500), /*loop_hooks=*/false);
    EXPECT_EQ(reports_.count("order"), 0u) << "an answer went around the event loop";
    EXPECT_EQ(wait_report("order"), (boost::json::value{"c", "b", "a"}));
}

// An answer reaches a request at most once, and reaches nothing once the page has given the
// request up: the engine lets such a request go, and answering it touches nothing of it.
TEST_F(SchemesInEngine, ARequestTakesOneAnswerAndOneThePageGaveUpTakesNone) {
    // Neither path is in pages_, so each held body is its own path. `giveUp` is a top-level const,
    // which a later script in the same page can still reach by name.
    start({{"/index.html", std::string(kReportJs) + R"(<script>
      const giveUp = new AbortController();
      fetch('shell://localhost/worker/given-up', {signal: giveUp.signal}).catch(() => report('given-up', true));
      fetch('shell://localhost/worker/twice').then((r) => r.text()).then((t) => report('twice', t));
    </script>)"}});
    spin_until([&] { return held_.size() == 2; }, std::chrono::seconds(60));
    ASSERT_EQ(held_.size(), 2u);
    host_->evaluate_script("giveUp.abort()");
    EXPECT_EQ(wait_report("given-up"), boost::json::value(true));
    // Time for the engine to stop the request and let it go.
    spin_until([] { return false; }, std::chrono::milliseconds(500));

    const auto text = [](const std::string& body) {
        HttpResponse r;
        r.add_header("Access-Control-Allow-Origin", "*");
        r.body.assign(body.begin(), body.end());
        return r;
    };
    // The requests are picked by body text because the two may have arrived in either order.
    for (auto& [respond, response] : held_) {
        const std::string path(response.body.begin(), response.body.end());
        if (path == "/worker/given-up") respond(text("late"));
        if (path == "/worker/twice") {
            respond(text("first"));
            // Both answers are given before the event loop runs again, so the second comes while
            // the first may still be waiting for delivery.
            respond(text("second"));
        }
    }
    EXPECT_EQ(wait_report("twice"), boost::json::value("first"));
}

}  // namespace
}  // namespace nesk::gtk
