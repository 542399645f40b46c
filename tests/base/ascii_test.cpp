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

}  // namespace
}  // namespace nesk
