#include "bridge/bridge_key.hpp"

#include <gtest/gtest.h>

#include <set>

namespace nesk::bridge {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
    const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(Z85, ExtremeGroupsUseFirstAndLastDigits) {
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    const std::uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(z85_encode(zeros), "00000");
    EXPECT_EQ(z85_encode(ones), "%nSc0");
}

TEST(BridgeKey, GeneratesDistinctTwentyCharacterKeysWithoutQuotesOrBackslashes) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        BridgeKey key = BridgeKey::generate();
        std::string text(key.text());
        EXPECT_EQ(text.size(), 20u);
        EXPECT_EQ(text.find_first_of("'\"\\"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(BridgeKey, MatchesOnlyTheExactText) {
    const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BridgeKey key = BridgeKey::from_bytes(std::span<const std::uint8_t, 16>(bytes));
    std::string text(key.text());
    EXPECT_TRUE(key.matches(text));

    std::string first = text, last = text;
    first[0] = first[0] == 'x' ? 'y' : 'x';
    last[19] = last[19] == 'x' ? 'y' : 'x';
    for (const std::string& wrong : {first, last, text.substr(0, 19), text + "0", std::string(), std::string(20, '\0'),
                                     text.substr(0, 19) + std::string(1, '\0')}) {
        EXPECT_FALSE(key.matches(wrong)) << wrong.size();
    }
}

}  // namespace
}  // namespace nesk::bridge
