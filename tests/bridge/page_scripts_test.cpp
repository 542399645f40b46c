/*
 * Checks the text of the rendered page scripts by searching it; no JavaScript runs here. The
 * fixture renders one request script from the test key, and render() places it among the scripts
 * of the built-in modules, so tests can look at a script by its position in the list. The later
 * tests call the module and template renderers directly. The last one pairs template names with
 * the bridge functions that fill them, so that a mismatch between a template and its values shows
 * up as an exception.
 */
#include "bridge/page_scripts.hpp"
#include "bridge/channel.hpp"
#include "bridge/event_delivery.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/module_registry.hpp"
#include "bridge/script_sources.hpp"
#include "bridge_fixture.hpp"
#include "tests/every_script_rendered.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace nesk::bridge {
namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PageScripts : public ::testing::Test {
protected:
    std::vector<InitScript> render(PageScriptSettings settings = {}) {
        ModuleRegistry modules;
        EXPECT_TRUE(register_builtin_modules(modules));
        PageScriptInputs in;
        in.window_label = "main";
        // The quote inside this label tests escaping: copied as it is, it would end the JavaScript
        // string early. The metadata script must show it as \" instead.
        in.webview_label = "main\"view";
        in.request_script = request;
        in.module_scripts = modules.page_scripts("macos");
        in.settings = std::move(settings);
        return page_scripts(in);
    }

    BridgeKey key = testing::test_key();
    // Must stay declared after key: members are initialised in declaration order, and this one is
    // rendered from the key.
    std::string request = render_request_script(key, "macos");
};

TEST_F(PageScripts, KeySitsOnlyInTheRequestScriptOutsideThePublishedFunction) {
    std::string k(key.text());
    // Exactly one occurrence: the key is written once, as a constant, and code that needs it
    // refers to that constant by name.
    EXPECT_EQ(count(request, k), 1u);
    // The value is a JSON string inside a single-quoted JavaScript literal, hence the two layers
    // of quotes around the key.
    EXPECT_NE(request.find("const invokeKey = JSON.parse('\"" + k + "\"')"), std::string::npos);
    EXPECT_NE(request.find("JSON.parse('\"macos\"')"), std::string::npos);
    EXPECT_NE(request.find("JSON.parse('\"plugin:__SHELL_CHANNEL__|fetch\"')"), std::string::npos);
    // Either prefix left in the text would mean that a template placeholder was not replaced.
    EXPECT_EQ(request.find("__TEMPLATE_"), std::string::npos);
    EXPECT_EQ(request.find("__RAW_"), std::string::npos);

    // The published function is sendIpcMessage; its source is what page code can print.
    std::size_t begin = request.find("function sendIpcMessage(");
    // The statement that publishes the function comes after its body, so cutting from the
    // function's start to here takes in the whole function.
    std::size_t end = request.find("Object.defineProperty(window.__SHELL_INTERNALS__, 'postMessage'");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string published = request.substr(begin, end - begin);
    EXPECT_EQ(published.find(k), std::string::npos);
    // The function reads the key through the enclosing scope. Its own source therefore shows the
    // name invokeKey but not the value.
    EXPECT_NE(published.find("invokeKey"), std::string::npos);

    for (const auto& s : render()) {
        // The request script is itself in the rendered list and does hold the key, so it is left
        // out of the search.
        if (s.source != request) {
            EXPECT_EQ(s.source.find(k), std::string::npos);
        }
    }
}

TEST_F(PageScripts, InstallsTheNineFixedScriptsInOrderForTheMainFrameOnly) {
    auto scripts = render();
    // Five general scripts and four module scripts. This must be an ASSERT, because the lines
    // below index up to scripts[8].
    ASSERT_EQ(scripts.size(), 9u);
    for (const auto& s : scripts) EXPECT_TRUE(s.main_frame_only);
    EXPECT_NE(scripts[0].source.find("window.webkit.messageHandlers.ipc.postMessage(message)"), std::string::npos);
    EXPECT_NE(scripts[1].source.find("'isShell'"), std::string::npos);
    EXPECT_EQ(scripts[2].source, request);
    EXPECT_NE(scripts[3].source.find("currentWindow: { label: \"main\" }"), std::string::npos);
    EXPECT_NE(scripts[3].source.find("currentWebview: { label: \"main\\\"view\" }"), std::string::npos);
    // Core bundle parts in their order, and no prototype freeze by default.
    const std::string& core = scripts[4].source;
    // One marker from each part of the bundle. The three comparisons below chain their offsets, so
    // swapping two neighbouring parts fails one of them.
    std::size_t pattern = core.find("'__SHELL_PATTERN__'"), ipc = core.find("'ipc'"), invoke = core.find("'invoke'"),
                events = core.find("__internal_unstable_listeners_function_id__");
    EXPECT_LT(pattern, ipc);
    EXPECT_LT(ipc, invoke);
    EXPECT_LT(invoke, events);
    EXPECT_NE(core.find("JSON.parse('{\"pattern\":\"brownfield\"}')"), std::string::npos);
    EXPECT_EQ(core.find("Object.freeze(Object.prototype)"), std::string::npos);
    // One marker for each module script, in list order: modules[0] is looked for in scripts[5],
    // modules[3] in scripts[8].
    const char* modules[] = {"plugins.path", "__SHELL_EVENT_PLUGIN_INTERNALS__", "data-shell-drag-region",
                             "window.print"};
    for (int i = 0; i < 4; ++i) {
        const std::string& s = scripts[5 + i].source;
        // Each module script is wrapped in a function that is called at once, which keeps its
        // declarations out of the page's global scope.
        EXPECT_TRUE(s.starts_with("(function () { ")) << i;
        EXPECT_TRUE(s.ends_with(" })();")) << i;
        EXPECT_NE(s.find(modules[i]), std::string::npos) << i;
    }
    for (const auto& s : scripts) {
        EXPECT_EQ(s.source.find("__TEMPLATE_"), std::string::npos);
        EXPECT_EQ(s.source.find("__RAW_"), std::string::npos);
    }
}

TEST_F(PageScripts, HonoursPrototypeFreezeAndPluginGlobalScripts) {
    // The first setting turns the freeze on, the second lists the plugin global scripts. Only the
    // second lengthens the list: 9 + 2 = 11, with the plugin scripts last and in the order given.
    auto scripts = render({true, std::vector<std::string>{"globalA()", "globalB()"}});
    ASSERT_EQ(scripts.size(), 11u);
    // The freeze is part of the core bundle at index 4, so the positions of the other scripts do
    // not move.
    EXPECT_NE(scripts[4].source.find("Object.freeze(Object.prototype)"), std::string::npos);
    EXPECT_EQ(scripts[9].source, "globalA()");
    EXPECT_EQ(scripts[10].source, "globalB()");
}

TEST(ModulePageScripts, DragScriptFollowsTheOperatingSystem) {
    EXPECT_NE(module_page_script("window", "linux")->find("JSON.parse('\"linux\"')"), std::string::npos);
    EXPECT_NE(module_page_script("window", "macos")->find("JSON.parse('\"macos\"')"), std::string::npos);
    // Modules without a page script give an empty result, which a caller has to check before
    // dereferencing it.
    for (const char* none : {"app", "resources", "image", "menu", "__SHELL_CHANNEL__"}) {
        EXPECT_FALSE(module_page_script(none, "macos")) << none;
    }
}

// Every template in bridge/scripts/, rendered by the bridge's own functions with the values they
// pass: a placeholder left unfilled or a value with no placeholder throws here, before any page
// could see it. A new script needs its row.
TEST(BridgeScripts, EveryBridgeScriptMatchesTheValuesItIsRenderedWith) {
    // Shared by the rows whose templates are filled while the page's list is built. The result is
    // dropped, since only an exception matters. Both freeze values are rendered so that neither
    // branch goes untested.
    const auto all_page_scripts = [] {
        ModuleRegistry modules;
        EXPECT_TRUE(register_builtin_modules(modules));
        for (bool freeze : {false, true}) {
            PageScriptInputs in;
            in.module_scripts = modules.page_scripts("linux");
            in.settings.freeze_object_prototype = freeze;
            page_scripts(in);
        }
    };
    const auto request = [] { render_request_script(testing::test_key(), "linux"); };
    const auto module = [](const char* name) {
        // Captures the pointer by value because the returned function runs after this call has
        // ended. The names passed are string literals, so the pointer stays valid.
        return [name] { EXPECT_TRUE(module_page_script(name, "macos")) << name; };
    };
    // Every kind of message a channel sends, then its end.
    const auto channel = [] {
        // The channel is destroyed when the lambda returns, and that produces the end script, so
        // channel_end needs no call of its own.
        Channel c(1, std::make_shared<ChannelDataQueue>(), [](std::string) {});
        c.send(RawBytes{1});
        c.send(json_body(boost::json::value(1)));
        // Parentheses matter here: they make kMaxInlineRaw bytes of value 1, while braces would
        // make a list of two elements.
        c.send(RawBytes(kMaxInlineRaw, 1));
    };
    // Keys are template names, values the calls that render them. Several names share a call
    // because one call fills several templates.
    const std::map<std::string_view, std::function<void()>> render_as_the_bridge_does = {
        {"bootstrap", all_page_scripts},
        {"channel_bytes", channel},
        {"channel_end", channel},
        {"channel_fetch", channel},
        {"channel_message", channel},
        {"console_error", [] { console_error_script("x"); }},
        {"core", all_page_scripts},
        {"core_bundle", all_page_scripts},
        {"deliver_event", [] { event_delivery_script("e", nullptr, {}); }},
        {"dispatcher", all_page_scripts},
        {"event", module("event")},
        {"event_delivery", all_page_scripts},
        {"message_channel", all_page_scripts},
        {"metadata", all_page_scripts},
        {"module_scope", all_page_scripts},
        {"path", module("path")},
        {"pattern", all_page_scripts},
        {"process_ipc_message", request},
        {"request", request},
        {"run_callback", [] { run_callback_script(1, "[" + std::string(kJsonParseThreshold, ' ') + "]"); }},
        {"webkit_ipc_forward", [] { webkit_ipc_forward_js(); }},
        {"webview_print", module("webview")},
        {"window_drag", module("window")},
    };
    ::nesk::testing::expect_every_script_rendered(scripts::all, render_as_the_bridge_does);
}

}  // namespace
}  // namespace nesk::bridge
