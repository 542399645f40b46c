#include "bridge/json_reader.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <string>

namespace nesk::bridge {
namespace {

bool boost_accepts(std::string_view text) {
    boost::json::error_code ec;
    boost::json::parse(text, ec);
    return !ec;
}

// Texts a strict parser must accept or refuse. Where Boost.JSON can judge a text (not deeper
// than its 32 levels, no lone surrogate), it must agree.
TEST(JsonReader, AcceptsExactlyValidJson) {
    struct Case {
        std::string text;
        bool valid;
        bool boost_can_judge = true;
    };
    const Case cases[] = {
        {"{}", true},
        {" [1, -0, 0.5, -1.25e+10, 2E-3, 1e5] ", true},
        {R"({"a":{"b":[true,false,null,"x"]},"c":""})", true},
        {R"(["\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00"])", true},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", true},
        {"\"\\ud800\"", true, false},
        {"[\"\\udc00\\ud800\"]", true, false},
        {std::string(40, '[') + std::string(40, ']'), true, false},
        {"", false},
        {"   ", false},
        {"{", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"{,}", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[1e]", false},
        {"[+1]", false},
        {"[-]", false},
        {"[tru]", false},
        {"[nulls]", false},
        {"{\"a\" 1}", false},
        {"{1:2}", false},
        {"{} []", false},
        {"[\"\\x\"]", false},
        {"[\"\\u12G4\"]", false},
        {"[\"\\u12\"]", false},
        {"[\"a\x01\"]", false},
        {"[\"tab\there\"]", false},
        {"[\"\xC3\"]", false},              // truncated sequence
        {"[\"\xC0\xAF\"]", false},          // overlong
        {"[\"\xED\xA0\x80\"]", false},      // an encoded surrogate
        {"[\"\xF4\x90\x80\x80\"]", false},  // above U+10FFFF
        {"[\xC3\xA9]", false},              // non-ASCII outside a string
        {"[\"unterminated]", false},
        {"[1 2]", false},
        {"{\"a\":1 \"b\":2}", false},
        {std::string(100000, '[') + std::string(99999, ']'), false, false},
    };
    for (const auto& c : cases) {
        const Result<void> checked = check_json(c.text);
        EXPECT_EQ(static_cast<bool>(checked), c.valid) << c.text.substr(0, 60);
        if (!checked) {
            EXPECT_NE(checked.error.find(" at byte "), std::string::npos) << checked.error;
        }
        if (c.boost_can_judge) {
            EXPECT_EQ(boost_accepts(c.text), c.valid) << c.text.substr(0, 60);
        }
    }
}

TEST(JsonReader, ReadsADeepValueWithoutRecursing) {
    // A depth that would overflow any recursive reader's stack.
    const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
    EXPECT_TRUE(check_json(deep));
    const std::string objects = [] {
        std::string s;
        for (int i = 0; i < 200000; ++i) s += "{\"a\":";
        s += "1";
        for (int i = 0; i < 200000; ++i) s += "}";
        return s;
    }();
    EXPECT_TRUE(check_json(objects));
}

TEST(JsonReader, WalksMembersAndReadsValuesAsViews) {
    JsonReader r(R"( {"n": 42, "s": "a\"b", "skip": {"x": [1, {"y": null}]}, "t": true} )");
    bool first = true;
    std::string_view key, value;
    std::vector<std::string> seen;
    while (r.next_member(first, key)) {
        seen.emplace_back(key);
        if (key == "n") {
            ASSERT_TRUE(r.read_number(value));
            EXPECT_EQ(value, "42");
        } else if (key == "s") {
            ASSERT_TRUE(r.read_string(value));
            EXPECT_EQ(value, R"(a\"b)");
        } else if (key == "t") {
            ASSERT_TRUE(r.read_literal(value));
            EXPECT_EQ(value, "true");
        } else {
            ASSERT_TRUE(r.skip_value());
        }
    }
    EXPECT_FALSE(r.failed()) << r.error();
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(seen, (std::vector<std::string>{"n", "s", "skip", "t"}));
}

TEST(JsonReader, DecodesStringsAsJavaScriptWouldWithLoneSurrogatesReplaced) {
    struct Case {
        std::string raw;
        std::string decoded;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
        {R"(\u0041\u00e9\u20AC)", "A\xC3\xA9\xE2\x82\xAC"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(\ud800)", "\xEF\xBF\xBD"},
        {R"(\udc00\ud800x)", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {R"(\ud800\u0041)",
         "\xEF\xBF\xBD"
         "A"},
        {R"(\u0000)", std::string(1, '\0')},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_json_string(c.raw), c.decoded) << c.raw;
}

TEST(JsonReader, WritesStringsAsBoostJsonDoes) {
    for (std::string text : {std::string("plain"), std::string("q\"b\\s/\b\f\n\r\t"), std::string("\x01\x1f\x7f"),
                             std::string("\xC3\xA9\xF0\x9F\x98\x80"), std::string(1, '\0')}) {
        std::string ours;
        append_json_string(ours, text);
        EXPECT_EQ(ours, boost::json::serialize(boost::json::string(text)));
        EXPECT_EQ(boost::json::parse(ours).as_string(), text);
    }
}

TEST(JsonReader, IdsAreIntegerTokensThatFitIn32Bits) {
    EXPECT_EQ(json_token_as_u32("0"), 0u);
    EXPECT_EQ(json_token_as_u32("-0"), 0u);
    EXPECT_EQ(json_token_as_u32("4294967295"), 4294967295u);
    for (const char* bad : {"4294967296", "99999999999", "-1", "1.0", "1e3", ""}) {
        EXPECT_FALSE(json_token_as_u32(bad)) << bad;
    }
}

}  // namespace
}  // namespace nesk::bridge
