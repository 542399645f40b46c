// Runs the rendered page scripts under node against a fake window.
#include "bridge/channel.hpp"
#include "bridge/event_delivery.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/module_registry.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace nesk::bridge {
namespace {

// The parameter is the operating system name. It goes both into the request script and into the
// choice of module scripts, and the harness gets it as "os".
class PageScriptsInNode : public ::testing::TestWithParam<const char*> {};

TEST_P(PageScriptsInNode, GlobalsTransportsEventsAndDragRegionsBehave) {
    const std::string os = GetParam();
    BridgeKey key = testing::test_key();
    ModuleRegistry modules;
    ASSERT_TRUE(register_builtin_modules(modules));
    PageScriptInputs in;
    in.window_label = "main";
    in.webview_label = "main";
    std::string request = render_request_script(key, os);
    in.request_script = request;
    in.module_scripts = modules.page_scripts(os);

    boost::json::array sources;
    for (const auto& s : page_scripts(in)) sources.emplace_back(s.source);
    // What the bridge evaluates later: an event for listeners 6 and 5, and a channel's messages
    // (bytes, JSON, one too large to inline) and its end.
    const std::uint32_t listeners[] = {6, 5};
    boost::json::array channel_scripts;
    {
        // The callback writes into channel_scripts by reference, so the array is declared outside
        // this block. Leaving the block destroys the channel, which adds the end script before doc
        // copies the array.
        Channel channel(41, std::make_shared<ChannelDataQueue>(),
                        [&](std::string script) { channel_scripts.emplace_back(script); });
        channel.send(RawBytes{1, 2});
        channel.send(json_body(boost::json::value{{"a", 1}}));
        // Serialized, this string gains two quotes, so its JSON is kMaxInlineJson + 2 bytes long.
        channel.send(json_body(boost::json::value(std::string(kMaxInlineJson, 'x'))));
    }
    boost::json::object doc{{"scripts", sources},
                            {"key", key.text()},
                            {"os", os},
                            {"event", event_delivery_script("ev", 1, listeners)},
                            {"channel", channel_scripts}};

    // mkstemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/nesk_bridge_scriptsXXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before node opens it.
    std::ofstream(path) << boost::json::serialize(doc);

    // Standard error is merged into the output, so a script error shows in the failure message,
    // and a stray warning also breaks the exact "ok" comparison below.
    std::string command = std::string(NESK_NODE_EXECUTABLE) + " " + NESK_BRIDGE_HARNESS + " " + path + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = ::pclose(pipe);
    std::remove(path);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Systems, PageScriptsInNode, ::testing::Values("macos", "linux"));

}  // namespace
}  // namespace nesk::bridge
