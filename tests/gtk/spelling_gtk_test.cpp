// Spell checking in a real engine: a misspelt word typed into an editable field is reported by
// the engine's spell checker (its context menu offers guesses), a correct word is not.
#include "shell/gtk/web_view.hpp"
#include "tests/gtk/engine_fixture.hpp"

#include <webkit2/webkit2.h>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nesk::gtk {
namespace {

// The work is split between two sides: the served page types a line into its field and reports the
// centres of a wrong and a right word, and the fixture right-clicks at those points. The
// "context-menu" handler sorts each menu's items into menu_ and keeps the menu off the screen. A
// menu arrives through the main loop, so right_click() clears menu_, sends the click and then
// spins until the handler has run. The space that ends the typed text completes its last word.
constexpr const char* kPage = R"(<!doctype html>
<div id="field" contenteditable="true" spellcheck="true" style="font: 24px sans-serif; width: 700px"></div>
<script>
function report(name, value) {
  return fetch('ipc://localhost/report/' + name, {method: 'POST', body: JSON.stringify(value)});
}
function centre(text, word) {
  const node = document.getElementById('field').firstChild;
  const start = node.data.indexOf(word);
  const range = document.createRange();
  range.setStart(node, start);
  range.setEnd(node, start + word.length);
  const r = range.getBoundingClientRect();
  return {x: r.left + r.width / 2, y: r.top + r.height / 2};
}
const field = document.getElementById('field');
field.focus();
// Typed as the keyboard would, so the engine checks each word as it is completed.
document.execCommand('insertText', false, 'Tomorrow we recieve letters ');
report('words', {wrong: centre(field, 'recieve'), right: centre(field, 'letters')});
</script>)";

struct MenuSeen {
    // Set for a menu without spelling items too, which tells "the menu came and held none" from
    // "no menu yet".
    bool shown = false;
    std::vector<std::string> guesses;
    // Wider than a non-empty guesses: an "ignore" or "learn" item sets it alone, while a guess
    // sets both.
    bool spelling_items = false;
};

class SpellingInEngine : public EngineTest {
protected:
    SpellingInEngine() : EngineTest(800, 600) {}

    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp() returns from that function alone; without this check the view
        // would be built for a test already given up.
        if (IsSkipped()) return;
        WebViewSetup hooks;
        hooks.schemes.push_back({"shell", [](HttpRequest, const BodyReader&, SchemeResponder respond) {
                                     HttpResponse r;
                                     r.add_header("Content-Type", "text/html");
                                     // length() stops at the terminating null, so the body ends
                                     // with the page's last character.
                                     r.body.assign(kPage, kPage + std::char_traits<char>::length(kPage));
                                     respond(std::move(r));
                                 }});
        hooks.schemes.push_back(
            {"ipc", [this](HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
                 keep_report(request, read_body());
                 HttpResponse r;
                 r.add_header("Access-Control-Allow-Origin", "*");
                 respond(std::move(r));
             }});
        show_web_view(std::move(hooks));
        // The handler keeps the address of menu_, which is why right_click() assigns to that
        // member and hands out copies.
        g_signal_connect(host_->webkit_view(), "context-menu", G_CALLBACK(&SpellingInEngine::on_menu), &menu_);
    }

    static gboolean on_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer data) {
        auto* seen = static_cast<MenuSeen*>(data);
        seen->shown = true;
        for (GList* i = webkit_context_menu_get_items(menu); i != nullptr; i = i->next) {
            auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
            switch (webkit_context_menu_item_get_stock_action(item)) {
                case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
                    // The guess's text is only on the item's GtkAction in this API version.
                    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                    seen->guesses.emplace_back(gtk_action_get_label(webkit_context_menu_item_get_action(item)));
                    G_GNUC_END_IGNORE_DEPRECATIONS
                    seen->spelling_items = true;
                    break;
                case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
                case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
                case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING: seen->spelling_items = true; break;
                default: break;
            }
        }
        return TRUE;  // nothing is shown
    }

    // Hides the base class's function of the same name, so the call inside has to name EngineTest.
    bool spin_until(const std::function<bool()>& done) {
        return EngineTest::spin_until(done, std::chrono::seconds(30), false);
    }

    // Right-clicks at (x, y) of the view and returns what the context menu held.
    MenuSeen right_click(double x, double y) {
        // Cleared before the click, or the previous click's menu would end the wait at once.
        menu_ = MenuSeen{};
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) send_button(3, type, x, y);
        // An ASSERT cannot be used in a function that returns a value; after a timeout the caller
        // gets an empty MenuSeen.
        EXPECT_TRUE(spin_until([this] { return menu_.shown; })) << "no context menu";
        return menu_;
    }

    MenuSeen menu_;
};

TEST_F(SpellingInEngine, AMisspeltWordGetsGuessesACorrectOneNone) {
    ASSERT_TRUE(spin_until([this] { return reports_.count("words") > 0; })) << "the page did not report";
    const auto words = boost::json::parse(reports_["words"]).as_object();
    // to_number() takes integers as well: a centre of 312.0 is written as 312 in JSON, which
    // as_double() would refuse.
    auto at = [&](const char* which) {
        const auto& p = words.at(which).as_object();
        return std::pair{p.at("x").to_number<double>(), p.at("y").to_number<double>()};
    };
    // Spelling runs while the engine is idle after typing, which takes its time on a busy
    // machine: the misspelt word is right-clicked until its menu holds the checker's items.
    const auto [wx, wy] = at("wrong");
    MenuSeen wrong;
    // Each poll is a new click with its own wait, and the last menu stays in `wrong` for the check
    // below.
    EXPECT_TRUE(spin_until([&] { return (wrong = right_click(wx, wy)).spelling_items; }));
    EXPECT_NE(std::find(wrong.guesses.begin(), wrong.guesses.end(), "receive"), wrong.guesses.end())
        << "the English dictionary's guess";

    const auto [rx, ry] = at("right");
    const MenuSeen right = right_click(rx, ry);
    // Clicked after the wrong word's items were seen, so their absence here is not just a checker
    // that has yet to start.
    EXPECT_FALSE(right.spelling_items);
    EXPECT_TRUE(right.guesses.empty());
}

}  // namespace
}  // namespace nesk::gtk
