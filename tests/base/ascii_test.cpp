// ASCII case folding leaves every byte outside A-Z alone, whatever the locale.
#include "base/ascii.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(ascii_lower("HTTPS://Host.EXAMPLE/Path_Z@[`"), "https://host.example/path_z@[`");
    EXPECT_EQ(ascii_lower("\xC3\x84\xC4\xB0"), "\xC3\x84\xC4\xB0") << "UTF-8 bytes pass unchanged";
    EXPECT_TRUE(ascii_iequals("Content-Type", "content-TYPE"));
    EXPECT_FALSE(ascii_iequals("Content-Type", "Content-Typ"));
    EXPECT_FALSE(ascii_iequals("\xC3\x84", "\xC3\xA4")) << "no folding beyond ASCII";
}

TEST(Ascii, ClassesAndHexDigitsStopAtTheirEdges) {
    // The bytes just outside each range ('/' ':' '@' '[' '`' '{' 'G' 'g') and a high byte.
    for (char c : {'/', ':', '@', '[', '`', '{', '\xC3', '\0'}) {
        EXPECT_FALSE(ascii_is_alnum(c)) << int(c);
        EXPECT_EQ(ascii_hex_value(c), -1) << int(c);
    }
    EXPECT_TRUE(ascii_is_digit('0') && ascii_is_digit('9') && !ascii_is_digit('a'));
    EXPECT_TRUE(ascii_is_alpha('A') && ascii_is_alpha('z') && !ascii_is_alpha('5'));
    EXPECT_TRUE(ascii_is_upper('Z') && !ascii_is_upper('z'));
    EXPECT_EQ(ascii_hex_value('0'), 0);
    EXPECT_EQ(ascii_hex_value('9'), 9);
    EXPECT_EQ(ascii_hex_value('a'), 10);
    EXPECT_EQ(ascii_hex_value('F'), 15);
    EXPECT_EQ(ascii_hex_value('G'), -1);
    EXPECT_EQ(ascii_hex_value('g'), -1);
}

}  // namespace
}  // namespace nesk
