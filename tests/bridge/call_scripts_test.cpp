// The scripts the bridge evaluates per call and per event, byte for byte: the page's own code
// reads them, so a moved space or quote is a change in what the page sees.
#include "bridge/bridge_key.hpp"
#include "bridge/channel.hpp"
#include "bridge/event_delivery.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/page_scripts.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

TEST(CallScripts, AnswersAreRunCallbackCallsWithTheValueAsIsOrThroughJsonParse) {
    const std::string big_object = "{\"a\":\"it's \\\\ \\\"q\\\"\",\"b\":\"" + std::string(10240, 'x') + "\"}";
    const std::string big_object_parsed =
        "JSON.parse('{\"a\":\"it\\'s \\\\\\\\ \\\\\"q\\\\\"\",\"b\":\"" + std::string(10240, 'x') + "\"}')";
    const std::string big_string = "\"" + std::string(20000, 's') + "\"";
    const struct {
        std::uint32_t id;
        std::string json;
        std::string script;
    } cases[] = {
        {0, "null", "window.__SHELL_INTERNALS__.runCallback(0, null)"},
        {4294967295u, "{\"k\":[1,2]}", "window.__SHELL_INTERNALS__.runCallback(4294967295, {\"k\":[1,2]})"},
        {12, "", "window.__SHELL_INTERNALS__.runCallback(12, )"},
        {7, big_object, "window.__SHELL_INTERNALS__.runCallback(7, " + big_object_parsed + ")"},
        {7, big_string, "window.__SHELL_INTERNALS__.runCallback(7, " + big_string + ")"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_callback_script(c.id, c.json), c.script) << c.json.substr(0, 20);

    BridgeRequest request;
    request.success_id = 31;
    request.error_id = 32;
    EXPECT_EQ(reply_script(request, BridgeReply::success(RawBytes{1, 200})),
              "window.__SHELL_INTERNALS__.runCallback(31, [1,200])");
    EXPECT_EQ(console_error_script("a 'b' \"c\"\\"), "console.error(\"a 'b' \\\"c\\\"\\\\\")");
}

TEST(CallScripts, ChannelMessagesInlineOrFetchAndEndTheChannel) {
    auto queue = std::make_shared<ChannelDataQueue>();
    std::vector<std::string> scripts;
    auto channel = std::make_unique<Channel>(65, queue, [&](std::string s) { scripts.push_back(std::move(s)); });
    // Queue ids are global: the next one follows the id this probe takes.
    const std::uint32_t probe = queue->push(RawBytes{});
    queue->take(probe);

    channel->send(RawBytes{0, 9, 255});
    channel->send(json_body(boost::json::parse(R"({"m":"it's"})")));
    channel->send(RawBytes(1024, 1));
    channel->send(json_body(boost::json::value(std::string(8190, 'j'))));
    channel.reset();

    const std::string fetch_prefix =
        "window.__SHELL_INTERNALS__.invoke('plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': '";
    const std::vector<std::string> expected = {
        "window.__SHELL_INTERNALS__.runCallback(65, { message: new Uint8Array([0,9,255]).buffer, index: 0 })",
        "window.__SHELL_INTERNALS__.runCallback(65, { message: {\"m\":\"it's\"}, index: 1 })",
        fetch_prefix + std::to_string(probe + 1) +
            "' } }).then(function (response) { window.__SHELL_INTERNALS__.runCallback(65, { message: response, "
            "index: 2 }) }).catch(console.error)",
        fetch_prefix + std::to_string(probe + 2) +
            "' } }).then(function (response) { window.__SHELL_INTERNALS__.runCallback(65, { message: response, "
            "index: 3 }) }).catch(console.error)",
        "window.__SHELL_INTERNALS__.runCallback(65, { end: true, index: 4 })",
    };
    EXPECT_EQ(scripts, expected);
}

TEST(CallScripts, EventDeliveryCallsTheListenersFunctionWithEveryId) {
    const std::uint32_t none[] = {0};
    const std::uint32_t many[] = {1, 4294967295u, 3};
    EXPECT_EQ(event_delivery_script("a\"b'c", boost::json::parse("[null,\"x\"]"), std::span(none, 0)),
              "(function () { const deliver = window['__internal_unstable_listeners_function_id__']; "
              "if (deliver) { deliver({ event: \"a\\\"b'c\", payload: [null,\"x\"] }, []) } })()");
    EXPECT_EQ(event_delivery_script("tick", boost::json::value(nullptr), many),
              "(function () { const deliver = window['__internal_unstable_listeners_function_id__']; "
              "if (deliver) { deliver({ event: \"tick\", payload: null }, [1,4294967295,3]) } })()");
}

TEST(CallScripts, ModuleScriptsAreWrappedInTheirOwnFunction) {
    PageScriptInputs in;
    in.module_scripts = {"a();", ""};
    const auto scripts = page_scripts(in);
    ASSERT_EQ(scripts.size(), 7u);
    EXPECT_EQ(scripts[5].source, "(function () { a(); })();");
    EXPECT_EQ(scripts[6].source, "(function () {  })();");
}

}  // namespace
}  // namespace nesk::bridge
