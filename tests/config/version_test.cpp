/*
 * Checks parse_version through two tables: texts it accepts, with the Version they give, and texts
 * it refuses, with the exact message. The accepted form is three numbers, then an optional
 * pre-release part after '-' and an optional build part after '+'.
 */
#include <gtest/gtest.h>

#include "config/version.hpp"

namespace nesk {
namespace {

TEST(Version, Accepted) {
    struct Case {
        const char* text;
        Version version;
    } cases[] = {
        {"0.1.0", {0, 1, 0, std::nullopt, std::nullopt}},
        {"10.200.3000", {10, 200, 3000, std::nullopt, std::nullopt}},
        {"1.2.3-rc.1", {1, 2, 3, "rc.1", std::nullopt}},
        {"1.2.3+build.5", {1, 2, 3, std::nullopt, "build.5"}},
        {"1.2.3-alpha-x.0+001.sha-1", {1, 2, 3, "alpha-x.0", "001.sha-1"}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, std::nullopt, std::nullopt}},
    };
    // The first '-' after the patch number opens the pre-release part and later ones belong to it,
    // so "alpha-x.0" stays in one piece. The last row is 2^64 - 1, the largest number a 64-bit
    // field can hold.
    for (const auto& c : cases) {
        const VersionResult result = parse_version(c.text);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(result) << c.text << ": " << result.error;
        EXPECT_EQ(*result, c.version) << c.text;
    }
}

TEST(Version, Refused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "empty string, expected a version number"},
        {"1", "unexpected end of input after the major version number"},
        {"1.2", "unexpected end of input after the minor version number"},
        {"1.2.", "unexpected end of input while parsing the patch version number"},
        {"01.2.3", "invalid leading zero in the major version number"},
        {"1.02.3", "invalid leading zero in the minor version number"},
        {"1.2.3.4", "unexpected character '.' after the patch version number"},
        {"v1.2.3", "unexpected character 'v' while parsing the major version number"},
        {"1.-2.3", "unexpected character '-' while parsing the minor version number"},
        {"1,2.3", "unexpected character ',' after the major version number"},
        {"1.2.3 ", "unexpected character ' ' after the patch version number"},
        {"18446744073709551616.0.0", "the major version number is too large"},
        {"1.2.3-", "empty identifier segment in the pre-release part"},
        {"1.2.3-a..b", "empty identifier segment in the pre-release part"},
        {"1.2.3-01", "invalid leading zero in the pre-release part"},
        {"1.2.3-a_b", "invalid character '_' in the pre-release part"},
        {"1.2.3+", "empty identifier segment in the build part"},
        {"1.2.3+a+b", "invalid character '+' in the build part"},
        {"1.2.3\n", "unexpected character byte 0x0a after the patch version number"},
    };
    // Messages tell a stop inside a number from a stop after it: "1.2." ends while parsing the
    // patch number, "1.2" ends after the minor one. A leading zero is refused in "1.2.3-01",
    // though the table above accepts "001" in a build part. 18446744073709551616 is one more than
    // the type can hold.
    for (const auto& c : cases) {
        const VersionResult result = parse_version(c.text);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error, c.message) << c.text;
    }
}

}  // namespace
}  // namespace nesk
