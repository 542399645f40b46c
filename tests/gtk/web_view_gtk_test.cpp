// The web view in a real engine: the "ipc" relay, dialogs and pop-ups, pending scripts
// and the history buttons.
#include "shell/linux/ipc_relay.hpp"
#include "shell/gtk/web_view.hpp"
#include "tests/gtk/engine_fixture.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nesk::gtk {
namespace {

// Runs the web view against pages held in memory and checks what passes between page, engine and
// shell. start() registers the schemes and callbacks, whose results gather in the fixture: fetches
// to "ipc" in reports_, relayed texts in messages_, shell events in page_events_. They arrive
// through the main loop, so a test sets url_ and web_origin_ before start(), acts, and then spins
// until a result is there or a time limit passes. To show that something does not happen, a test
// spins for a fixed time and then looks for its trace.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

class WebViewInEngine : public EngineTest {
protected:
    WebViewInEngine() : EngineTest(800, 600) {}

    void TearDown() override {
        // The scheme handlers capture `this` and use members of this class, which are destroyed
        // before the base's host_. The view therefore goes first, and the parked responders are
        // dropped once it is gone.
        host_.reset();
        held_.clear();
        EngineTest::TearDown();
    }

    // Builds the view with the "shell" scheme serving `pages` and an "ipc" scheme that records
    // every request it is handed and answers reports.
    void start(std::map<std::string, std::string> pages, std::vector<InitScript> scripts = {}) {
        pages_ = std::move(pages);
        WebViewSetup hooks;
        hooks.schemes.push_back({"shell", [this](HttpRequest request, const BodyReader&, SchemeResponder respond) {
                                     std::string path = request.url.substr(std::string("shell://localhost").size());
                                     // Keeping the responder leaves the request pending; the
                                     // return also keeps such a path out of hits_.
                                     if (held_paths_.count(path)) {
                                         held_.push_back(std::move(respond));  // answered never
                                         return;
                                     }
                                     HttpResponse r;
                                     // A page served again may have a second version.
                                     auto it = pages_.find(++hits_[path] > 1 ? path + "?again" : path);
                                     if (it == pages_.end()) it = pages_.find(path);
                                     if (it == pages_.end()) {
                                         r.status = 404;
                                     } else {
                                         r.add_header("Content-Type", "text/html");
                                         r.body = bytes_of(it->second);
                                     }
                                     respond(std::move(r));
                                 }});
        hooks.schemes.push_back(
            {"ipc", [this](HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
                 BodyRead body = read_body();
                 // Null when the body read gave something other than bytes; the answer is then
                 // "0". Otherwise it is the body's length, such as "4" for the report `true`.
                 const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body);
                 keep_report(request, body);
                 HttpResponse r;
                 r.add_header("Access-Control-Allow-Origin", "*");
                 r.add_header("Content-Type", "text/plain");
                 r.body = bytes_of(std::to_string(bytes ? bytes->size() : 0));
                 respond(std::move(r));
             }});
        // A second secure origin of the test's own, serving the same pages.
        hooks.schemes.push_back({"elsewhere", [this](HttpRequest request, const BodyReader&, SchemeResponder respond) {
                                     auto it =
                                         pages_.find(request.url.substr(std::string("elsewhere://localhost").size()));
                                     HttpResponse r;
                                     r.status = it == pages_.end() ? 404 : 200;
                                     r.add_header("Content-Type", "text/html");
                                     if (it != pages_.end()) r.body = bytes_of(it->second);
                                     respond(std::move(r));
                                 }});
        // Both views are copied into strings, because messages_ is read long after this call has
        // returned.
        hooks.ipc_message = [this](std::string_view text, std::string_view url) {
            messages_.emplace_back(std::string(text), std::string(url));
        };
        hooks.init_scripts = std::move(scripts);
        WindowSpec spec = packaged_page();
        spec.url = url_;
        show_web_view(std::move(hooks), spec, web_origin_, [this](const PageEvent& e) { page_events_.push_back(e); });
    }

    // Runs the main loop until `name` has been reported; empty after 30 s.
    std::string wait_report(const std::string& name) {
        // The result is not needed: the line below looks again, and a report that never came gives
        // an empty string, which fails the caller's comparison.
        spin_until([&] { return reports_.count(name) > 0; }, std::chrono::seconds(30), false);
        return reports_.count(name) ? reports_[name] : std::string();
    }

    // The condition is never met, so the loop runs for the whole time. Used to let an unwanted
    // event show itself.
    void spin(std::chrono::milliseconds time) {
        spin_until([] { return false; }, time, true);
    }

    // Read once by start(), as is web_origin_; a later change does not reach the view.
    WindowUrl url_ = WindowUrl::packaged("index.html");
    std::string web_origin_ = "shell://localhost/";
    std::set<std::string> held_paths_;
    // Responders of requests for held_paths_, kept alive so that these stay unanswered.
    std::vector<SchemeResponder> held_;
    std::map<std::string, std::string> pages_;
    // Requests per path of the "shell" scheme; a path not seen yet starts at 0, so its first
    // request counts as 1.
    std::map<std::string, int> hits_;
    // Each text with the address that came with it, in order of arrival.
    std::vector<std::pair<std::string, std::string>> messages_;
    std::vector<PageEvent> page_events_;
};

// Four attempts are made and two may arrive: the main frame's string and its object turned into
// text. The event whose detail is an object and the event the frame dispatches for itself must
// leave no message.
TEST_F(WebViewInEngine, IpcMessagesComeOnlyFromTheMainFrameWithItsOwnAddress) {
    InitScript channel;
    channel.source = "Object.defineProperty(window, 'ipc', {value: Object.freeze({postMessage: function (message) { " +
                     ipc_forward_js() + " }})})";
    start({{"/index.html", std::string(kReportJs) + R"(<script>
        window.ipc.postMessage('from-main');
        window.ipc.postMessage({not: 'a string'});
        window.dispatchEvent(new CustomEvent('__nesk_ipc_message__', {detail: {text: 'object'}}));
        window.addEventListener('message', (e) => {
          report('frame', {frame: e.data,
                           pageHandler: typeof (window.webkit && window.webkit.messageHandlers &&
                                                window.webkit.messageHandlers.ipc)});
        });
      </script>
      <iframe src="shell://localhost/frame.html"></iframe>)"},
           {"/frame.html", R"(<script>
        window.dispatchEvent(new CustomEvent('__nesk_ipc_message__', {detail: 'from-frame'}));
        parent.postMessage(typeof window.ipc, '*');
      </script>)"}},
          {channel});
    // The first value is what the frame sees as `typeof window.ipc`, the second what the main page
    // sees of the engine's own message handler. Neither may be reachable from page scripts.
    EXPECT_EQ(wait_report("frame"), R"({"frame":"undefined","pageHandler":"undefined"})");
    ASSERT_TRUE(spin_until([&] { return messages_.size() >= 2; }, std::chrono::seconds(30), true));
    spin(std::chrono::milliseconds(300));  // the frame's, had it gone through, came before the report
    // The wait above ends at two or more messages, so the exact count is checked after the extra
    // time.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], (std::pair<std::string, std::string>{"from-main", "shell://localhost/index.html"}));
    EXPECT_EQ(messages_[1].first, "[object Object]") << "the channel posts texts";
}

// Each call has to return by itself with the value of a dismissed dialog, since nobody is there to
// close one. alert() returns undefined, which JSON leaves out of an object, so the page reports
// the comparison instead.
TEST_F(WebViewInEngine, DialogsAndPopUpsShowNothing) {
    start({{"/index.html", std::string(kReportJs) + R"(<script>
        const opened = window.open('shell://localhost/other.html');
        const alerted = alert('hello');
        report('dialogs', {opened: opened, alerted: alerted === undefined, confirmed: confirm('sure?'),
                           prompted: prompt('name?', 'default')});
      </script>)"}});
    EXPECT_EQ(wait_report("dialogs"), R"({"opened":null,"alerted":true,"confirmed":false,"prompted":null})");
}

TEST_F(WebViewInEngine, ScriptsBeforeTheFirstCommitRunOnceAfterIt) {
    // The page waits for the script however late it comes, then a while longer for a second run.
    start({{"/index.html", std::string(kReportJs) + R"(<script>
        const waiting = setInterval(() => {
          if (!window.__early) return;
          clearInterval(waiting);
          setTimeout(() => report('early', window.__early), 300);
        }, 10);
      </script>)"}});
    // Counts its own runs: one gives 1, a second would give 2 within the 300 ms the page waits.
    // Had it run in a document before the page, the page would never see the variable and the
    // report would be missing.
    host_->evaluate_script("window.__early = (window.__early || 0) + 1");
    EXPECT_EQ(wait_report("early"), "1");
    // With the page committed, a script runs in it directly: it finds the page's report() and the
    // 1 left by the first script, and 1 + 10 gives 11.
    host_->evaluate_script("report('late', window.__early + 10)");
    EXPECT_EQ(wait_report("late"), "11");
}

// Pages of two loopback origins (127.0.0.1 and localhost) on one port; a path in `held` is
// never answered, so a navigation to it stays in progress.
class LoopbackPages {
public:
    LoopbackPages(std::map<std::string, std::string> pages, std::set<std::string> held)
        : pages_(std::move(pages)), held_(std::move(held)), server_(soup_server_new(nullptr, nullptr)) {
        // Without a path the handler serves all requests. The server keeps `this`, so the object
        // must stay where it is for as long as the server runs.
        soup_server_add_handler(server_, nullptr, &LoopbackPages::serve, this, nullptr);
        GError* error = nullptr;
        // Port 0 lets the system choose a free one, so test runs side by side do not collide.
        soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
        // After a failed listen there is no address to read below, and port_ stays 0.
        if (error) g_error_free(error);
        GSList* uris = soup_server_get_uris(server_);
        if (uris) port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        // The list and the addresses in it both belong to the caller.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~LoopbackPages() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    std::string url(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }
    int held_requests() const { return held_requests_; }

private:
    static void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<LoopbackPages*>(data);
        if (self->held_.count(path)) {
            // Counted so that a test can tell the navigation has really reached the server.
            ++self->held_requests_;
            // Returning without the pause would let the server finish the response, and the
            // navigation would end.
            soup_server_message_pause(message);
            return;
        }
        auto it = self->pages_.find(path);
        if (it == self->pages_.end()) {
            soup_server_message_set_status(message, 404, nullptr);
            return;
        }
        soup_server_message_set_status(message, 200, nullptr);
        // The server takes its own copy of the bytes, so the response does not depend on the
        // string in pages_.
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, it->second.data(), it->second.size());
    }

    std::map<std::string, std::string> pages_;
    std::set<std::string> held_;
    SoupServer* server_;
    int port_ = 0;
    int held_requests_ = 0;
};

// Camera and microphone go to the web client's own origin only, decided on the page the main
// frame shows: a page elsewhere that starts a navigation to the client's origin and asks at once
// is still the page asking. The engine's mock devices stand in for a camera and microphone.
TEST_F(WebViewInEngine, MediaIsGrantedOnlyToTheCommittedPageOfTheClientsOrigin) {
    // Answers come over the page-message channel: a page's fetches may be held back while its
    // navigation is in progress.
    const std::string ask = R"(<script>
        function ask() {
          navigator.mediaDevices.getUserMedia({audio: true, video: true}).then(
            (s) => { s.getTracks().forEach((t) => t.stop()); answer('granted'); },
            (e) => answer('denied ' + e.name));
        }
        function answer(text) {
          window.dispatchEvent(new CustomEvent('__nesk_ipc_message__', {detail: text}));
        }
      </script>)";
    // "/away" starts its navigation before it asks. As "/slow" is never answered, the view is
    // loading the client's origin while the page of the other origin is still the one shown.
    LoopbackPages pages({{"/client", ask + "<script>ask()</script>"},
                         {"/away", ask + "<script>location.href = CLIENT + '/slow'; ask()</script>"}},
                        {"/slow"});
    // The web client's origin is 127.0.0.1 here; "localhost" is another origin.
    web_origin_ = pages.url("127.0.0.1", "/");
    url_ = WindowUrl::external("about:blank");
    // Serialized as JSON, the address becomes a quoted script literal. It has no slash at its end,
    // because the page appends '/slow'.
    start({}, {InitScript{"window.CLIENT = " + boost::json::serialize(boost::json::string(pages.url("127.0.0.1", ""))),
                          true}});
    // Set while about:blank is the page to load, before any page that asks for devices.
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(host_->webkit_view()), TRUE);

    webkit_web_view_load_uri(host_->webkit_view(), pages.url("127.0.0.1", "/client").c_str());
    // `n` is the total number of messages since start(), not the number of new ones.
    auto wait_message = [&](std::size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (messages_.size() < n && std::chrono::steady_clock::now() < deadline) spin(std::chrono::milliseconds(20));
        return messages_.size() >= n;
    };
    ASSERT_TRUE(wait_message(1));
    // The counterpart of the refusal below: devices exist and the client's own page gets them, so
    // a later "denied" is about the origin.
    EXPECT_EQ(messages_[0].first, "granted");

    webkit_web_view_load_uri(host_->webkit_view(), pages.url("localhost", "/away").c_str());
    ASSERT_TRUE(wait_message(2));
    // The name given for a refused permission; a missing device would be reported under another
    // one.
    EXPECT_EQ(messages_[1].first, "denied NotAllowedError");
    EXPECT_EQ(messages_[1].second, pages.url("localhost", "/away")) << "asked by the page elsewhere";
    // Without this request the refusal would prove little, since the view would have had no
    // pending address to confuse with the page's own.
    EXPECT_EQ(pages.held_requests(), 1) << "while the view was loading the client's origin";
}

// An unreachable origin: no error page commits, so a script waiting for the first page runs
// in the real page when one comes, not in an error page.
TEST_F(WebViewInEngine, AFailedLoadShowsNoErrorPageAndKeepsWaitingScripts) {
    url_ = WindowUrl::external("http://127.0.0.1:1/");  // nothing listens on port 1
    start({{"/real.html", std::string(kReportJs) + "<p>real</p>"}});
    // Self-contained: it runs at the commit, before the page's own scripts.
    host_->evaluate_script(
        "fetch('ipc://localhost/report/queued', {method: 'POST', body: JSON.stringify(location.href)})");
    // Gives the load time to begin; before that the view may not count as loading and the loop
    // below would end at once.
    spin(std::chrono::milliseconds(200));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (webkit_web_view_is_loading(host_->webkit_view()) && std::chrono::steady_clock::now() < deadline)
        spin(std::chrono::milliseconds(20));
    // Time for an error page to commit after the load has failed, if there were one.
    spin(std::chrono::milliseconds(500));
    EXPECT_EQ(reports_.count("queued"), 0u) << "nothing committed";

    webkit_web_view_load_uri(host_->webkit_view(), "shell://localhost/real.html");
    // The script reports the address of the document it ran in, so this shows both that it was
    // kept and that it ran in the real page. The inner quotes come from JSON.stringify.
    EXPECT_EQ(wait_report("queued"), "\"shell://localhost/real.html\"");
}

TEST_F(WebViewInEngine, BackButtonDispatchesMouseEventsThenGoesBack) {
    // The version of the first page served on a second request. Going back may restore the page
    // from the engine's cache, where `persisted` is true, or load it again; both ways report
    // 'back', and neither moves on to two.html again.
    const std::string back = std::string(kReportJs) + R"(<script>
        addEventListener('pageshow', () => report('back', true));
      </script>)";
    // The page moves on from a timer, after its load: a location change during the load would
    // replace the history entry and leave nothing to go back to.
    start({{"/index.html", std::string(kReportJs) + R"(<script>
        addEventListener('pageshow', (e) => {
          if (e.persisted) report('back', true);
          else setTimeout(() => { location.href = 'shell://localhost/two.html' }, 50);
        });
      </script>)"},
           {"/index.html?again", back},
           {"/two.html", std::string(kReportJs) + R"(<body style="margin:0;height:100vh"><script>
        for (const type of ['mousedown', 'mouseup']) {
          document.addEventListener(type, (e) => {
            report(type, [e.button, e.buttons, e.clientX, e.clientY, e.pageX, e.screenX - window.screenX,
                          e.detail, e.target === document.body, e.bubbles, e.cancelable, e.composed]);
          });
        }
        report('two', true);
      </script></body>)"}});
    ASSERT_EQ(wait_report("two"), "true");
    // GDK's button 8 is the back button. The fractions in the position show how it is turned into
    // whole page coordinates.
    send_button(8, GDK_BUTTON_PRESS, 20.7, 30.2);
    // Button 3 is "back" in the DOM, and `buttons` holds its bit, 1 << 3 = 8. The position 20.7,
    // 30.2 arrives as 20, 30, and the detail of 1 is a single click.
    EXPECT_EQ(wait_report("mousedown"), "[3,8,20,30,20,20,1,true,true,true,true]");
    spin(std::chrono::milliseconds(300));
    EXPECT_EQ(reports_.count("back"), 0u) << "a press never navigates";
    send_button(8, GDK_BUTTON_RELEASE, 20.7, 30.2);
    EXPECT_EQ(wait_report("back"), "true");
    // On release the bit is gone from `buttons`, so 8 has become 0. The report is not waited for:
    // the event comes before the navigation that 'back' has just confirmed.
    EXPECT_EQ(reports_["mouseup"], "[3,0,20,30,20,20,1,true,true,true,true]");
}

TEST_F(WebViewInEngine, ACancelledReleaseStaysOnThePage) {
    // The two pushed entries give the button somewhere to go: one step back would lead from #two
    // to #one and fire popstate, reported as 'moved'. Only the page's preventDefault() stands in
    // the way.
    start({{"/index.html", std::string(kReportJs) + R"(<body style="margin:0;height:100vh"><script>
        document.addEventListener('mouseup', (e) => { e.preventDefault(); report('mouseup', e.button) });
        history.pushState({}, '', '#one');
        history.pushState({}, '', '#two');
        addEventListener('popstate', () => report('moved', location.hash));
        report('ready', true);
      </script></body>)"}});
    ASSERT_EQ(wait_report("ready"), "true");
    send_button(8, GDK_BUTTON_PRESS, 5, 5);
    send_button(8, GDK_BUTTON_RELEASE, 5, 5);
    EXPECT_EQ(wait_report("mouseup"), "3");
    // Going back is not immediate, so a wrong step gets time to reach popstate.
    spin(std::chrono::milliseconds(500));
    EXPECT_EQ(reports_.count("moved"), 0u);
}

// A file dragged from another window with the real pointer (XTest through xdotool): the shell
// reports enter, over and drop with the path, and the page's own drag handlers see nothing.
TEST_F(WebViewInEngine, FileDragsAreConsumedAndReported) {
    if (!g_find_program_in_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    start({{"/index.html", std::string(kReportJs) + R"(<body style="margin:0;height:100vh"><script>
        for (const type of ['dragenter', 'dragover', 'drop', 'dragleave'])
          document.addEventListener(type, () => report('dom-' + type, true));
        report('ready', true);
      </script></body>)"}});
    // Leaves the left 300 pixels of the screen to the source window, which is 200 wide, so the two
    // do not overlap.
    gtk_window_move(window_, 300, 0);
    ASSERT_EQ(wait_report("ready"), "true");

    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(source), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(source), 200, 200);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(source), area);
    GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
    // Stored as a plain function pointer because G_CALLBACK casts its argument, and a lambda
    // itself cannot be cast to GCallback.
    void (*give_uris)(GtkWidget*, GdkDragContext*, GtkSelectionData*, guint, guint,
                      gpointer) = [](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
        // The escaped space shows whether the shell decodes the address: the path expected below
        // has a real space.
        const gchar* uris[] = {"file:///tmp/dropped%20file.txt", nullptr};
        gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
    };
    g_signal_connect(area, "drag-data-get", G_CALLBACK(give_uris), nullptr);
    // The drag handler writes through this flag's address. It is declared before `release`, so the
    // source window is destroyed before the flag goes.
    bool dragging = false;
    void (*drag_begun)(GtkWidget*, GdkDragContext*, gpointer) = [](GtkWidget*, GdkDragContext*, gpointer flag) {
        *static_cast<bool*>(flag) = true;
    };
    g_signal_connect(area, "drag-begin", G_CALLBACK(drag_begun), &dragging);
    gtk_widget_show_all(source);

    // Both windows where the pointer will go, as the X server has them.
    auto at = [](GtkWidget* widget, int x, int y) {
        GdkWindow* window = gtk_widget_get_window(widget);
        // A widget has no GdkWindow until it is realized, and one not yet viewable cannot take the
        // pointer.
        if (!window || !gdk_window_is_viewable(window)) return false;
        int left = 0, top = 0;
        gdk_window_get_origin(window, &left, &top);
        return left == x && top == y;
    };
    // The pointer steps use fixed screen positions, so a press made before both windows are in
    // place would land elsewhere.
    ASSERT_TRUE(spin_until([&] { return at(source, 0, 0) && at(GTK_WIDGET(window_), 300, 0); },
                           std::chrono::seconds(30), true));

    // Each step of the real pointer is done before the next one starts.
    auto xdotool = [this](const std::string& args) {
        std::string command = "xdotool " + args;
        gchar** argv = nullptr;
        // A failed ASSERT in here leaves this lambda alone: the failure is recorded, and the test
        // goes on to its next step.
        ASSERT_TRUE(g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr));
        GPid pid = 0;
        // Started without blocking, because this process is both source and target of the drag and
        // its main loop has to keep running. The child must not be reaped by GLib's spawn, or the
        // watch below could not learn of its exit.
        const gboolean spawned =
            g_spawn_async(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                          nullptr, &pid, nullptr);
        g_strfreev(argv);
        ASSERT_TRUE(spawned) << command;
        // Shared with the watch, which may outlive this wait if the wait gives up.
        auto done = std::make_shared<bool>(false);
        void (*exited)(GPid, gint, gpointer) = [](GPid child, gint, gpointer flag) {
            g_spawn_close_pid(child);
            auto* held = static_cast<std::shared_ptr<bool>*>(flag);
            **held = true;
            delete held;
        };
        // The watch gets a shared_ptr of its own on the heap, which the callback deletes after
        // setting the flag.
        g_child_watch_add(pid, exited, new std::shared_ptr<bool>(done));
        ASSERT_TRUE(spin_until([&] { return *done; }, std::chrono::seconds(30), true)) << command;
    };
    // However the test ends, the button is up again and the source window gone.
    std::unique_ptr<GtkWidget, void (*)(GtkWidget*)> release(source, [](GtkWidget* window) {
        // Waits for the command to finish, so the button is up before the window that started the
        // drag is destroyed.
        g_spawn_command_line_sync("xdotool mouseup 1", nullptr, nullptr, nullptr, nullptr);
        gtk_widget_destroy(window);
    });
    auto seen = [this](const char* name) {
        return std::any_of(page_events_.begin(), page_events_.end(),
                           [&](const PageEvent& e) { return e.name == name; });
    };
    xdotool("mousemove 100 100 mousedown 1");
    // GTK begins a drag when the pointer has moved far enough with the button down. The steps go
    // to 110, 140, 170 and 200, and stop as soon as drag-begin has fired.
    for (int x = 110; x <= 200 && !dragging; x += 30) xdotool("mousemove " + std::to_string(x) + " 100");
    ASSERT_TRUE(spin_until([&] { return dragging; }, std::chrono::seconds(30), true)) << "no drag started";
    // The view's window starts at x = 300, so this is 100 pixels inside it.
    xdotool("mousemove 400 120");
    ASSERT_TRUE(spin_until([&] { return seen("shell://drag-enter"); }, std::chrono::seconds(30), true));
    // A further movement within the view, to produce a drag-over if entering alone did not.
    xdotool("mousemove 460 120");
    ASSERT_TRUE(spin_until([&] { return seen("shell://drag-over"); }, std::chrono::seconds(30), true));
    xdotool("mouseup 1");
    EXPECT_TRUE(spin_until([&] { return seen("shell://drag-drop"); }, std::chrono::seconds(30), true));
    // Done here rather than at the end of the scope, so the source window is gone before the
    // results are compared.
    release.reset();

    std::vector<std::string> names;
    for (const auto& e : page_events_) {
        // Collapses runs of the same name, since the number of drag-over events depends on the
        // pointer's movements: enter, over, over, drop becomes enter, over, drop. A drag-leave in
        // between would still show.
        if (names.empty() || names.back() != e.name) names.push_back(e.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"shell://drag-enter", "shell://drag-over", "shell://drag-drop"}));
    // front() and back() below need at least one event, so an empty list has to end the test.
    ASSERT_FALSE(page_events_.empty());
    EXPECT_EQ(page_events_.front().payload.at("paths"), boost::json::array{"/tmp/dropped file.txt"});
    EXPECT_EQ(page_events_.back().payload.at("paths"), boost::json::array{"/tmp/dropped file.txt"});
    EXPECT_EQ(page_events_.back().window_label, "main");
    // The page would have reported any of these under "dom-" and the event's type.
    for (const char* type : {"dom-dragenter", "dom-dragover", "dom-drop", "dom-dragleave"}) {
        EXPECT_EQ(reports_.count(type), 0u) << type;
    }
}

}  // namespace
}  // namespace nesk::gtk
