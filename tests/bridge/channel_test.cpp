#include "bridge/channel.hpp"
#include "bridge/event_delivery.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

TEST(ChannelArgument, NeedsThePrefixAndADecimalId) {
    EXPECT_EQ(*parse_channel_argument("__CHANNEL__:42"), 42u);
    for (const char* bad : {"42", "__channel__:42", ""}) {
        EXPECT_EQ(parse_channel_argument(bad).error, "invalid channel string") << bad;
    }
    for (const char* bad : {"__CHANNEL__:", "__CHANNEL__:x", "__CHANNEL__:4294967296", "__CHANNEL__:-1"}) {
        EXPECT_EQ(parse_channel_argument(bad).error, "invalid channel ID") << bad;
    }
}

class ChannelSend : public ::testing::Test {
protected:
    std::shared_ptr<ChannelDataQueue> queue = std::make_shared<ChannelDataQueue>();
    std::vector<std::string> scripts;
    std::unique_ptr<Channel> channel =
        std::make_unique<Channel>(9, queue, [this](std::string s) { scripts.push_back(std::move(s)); });
};

TEST_F(ChannelSend, InlinesSmallBodiesAndQueuesLargeOnes) {
    channel->send(RawBytes(1023, 1));
    channel->send(RawBytes(1024, 2));
    const std::string small_json = "\"" + std::string(8189, 'a') + "\"";  // 8191 bytes
    const std::string large_json = "\"" + std::string(8190, 'b') + "\"";  // 8192 bytes
    channel->send(json_body(boost::json::value(std::string(8189, 'a'))));
    channel->send(json_body(boost::json::value(std::string(8190, 'b'))));
    channel.reset();
    ASSERT_EQ(scripts.size(), 5u);

    EXPECT_TRUE(scripts[0].starts_with("window.__SHELL_INTERNALS__.runCallback(9, { message: new Uint8Array([1,1,"));
    EXPECT_TRUE(scripts[0].ends_with("]).buffer, index: 0 })"));
    EXPECT_EQ(scripts[2], "window.__SHELL_INTERNALS__.runCallback(9, { message: " + small_json + ", index: 2 })");
    EXPECT_EQ(scripts[4], "window.__SHELL_INTERNALS__.runCallback(9, { end: true, index: 4 })");

    for (int i : {1, 3}) {
        const std::string& s = scripts[i];
        EXPECT_NE(s.find("invoke('plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': '"),
                  std::string::npos);
        EXPECT_NE(s.find("runCallback(9, { message: response, index: " + std::to_string(i) + " })"), std::string::npos);
        EXPECT_NE(s.find("console.error"), std::string::npos);
        EXPECT_EQ(s.find(i == 1 ? "2,2,2" : "bbbb"), std::string::npos);
        // The queue id in the script fetches exactly the body that was sent.
        std::size_t at = s.find("'Shell-Channel-Id': '") + 21;
        std::uint32_t id = std::stoul(s.substr(at, s.find('\'', at) - at));
        auto body = queue->take(id);
        ASSERT_TRUE(body);
        if (i == 1) {
            EXPECT_EQ(std::get<RawBytes>(*body), RawBytes(1024, 2));
        } else {
            EXPECT_EQ(std::get<JsonText>(*body).text, large_json);
        }
    }
}

TEST(ChannelDataQueue, IdsIncreaseAndEntriesLeaveWhenTaken) {
    ChannelDataQueue q;
    std::uint32_t a = q.push(RawBytes{1});
    std::uint32_t b = q.push(RawBytes{2});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(std::get<RawBytes>(*q.take(b)), RawBytes{2});
    EXPECT_FALSE(q.take(b));
    EXPECT_TRUE(q.take(a));
}

TEST(EventDelivery, ScriptCallsTheDeliveryFunctionWhenItExists) {
    const std::uint32_t ids[] = {3, 5};
    EXPECT_EQ(event_delivery_script("shell://resize", boost::json::value{{"width", 10}}, ids),
              "(function () { const deliver = window['__internal_unstable_listeners_function_id__']; "
              "if (deliver) { deliver({ event: \"shell://resize\", payload: {\"width\":10} }, [3,5]) } })()");
}

TEST(EventDelivery, ListenerTableIsPerWindowAndEvent) {
    EventListeners l;
    EXPECT_TRUE(l.ids("shell://close-requested", "main").empty());
    l.add("main", "shell://close-requested", 1);
    l.add("other", "shell://close-requested", 2);
    EXPECT_EQ(l.ids("shell://close-requested", "main"), std::vector<std::uint32_t>{1});
    l.remove("main", "shell://close-requested", 1);
    EXPECT_TRUE(l.ids("shell://close-requested", "main").empty());
}

}  // namespace
}  // namespace nesk::bridge
