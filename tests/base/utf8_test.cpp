#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk {
namespace {

// The first code point and its length; an invalid sequence reads as one U+FFFD over its
// maximal invalid subpart, as utf8_lossy counts.
TEST(Utf8, FirstCodePoint) {
    struct Row {
        std::string bytes;
        char32_t value;
        std::size_t length;
    };
    const std::vector<Row> rows = {
        {"ab", U'a', 1},
        {"\xC3\xA9x", 0xE9, 2},
        {"\xE2\x84\x98", 0x2118, 3},
        {"\xF0\x9F\x9A\xB2", 0x1F6B2, 4},
        {"\xFF", 0xFFFD, 1},
        {"\xE2\x84", 0xFFFD, 2},          // cut short: the two bytes are one subpart
        {"\xED\xA0\x80", 0xFFFD, 1},      // a UTF-16 surrogate
        {"\xC0\xAF", 0xFFFD, 1},          // overlong
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
    };
    for (const Row& row : rows) {
        const Utf8CodePoint c = utf8_first_code_point(row.bytes);
        EXPECT_EQ(c.value, row.value) << row.bytes;
        EXPECT_EQ(c.length, row.length) << row.bytes;
    }
}

}  // namespace
}  // namespace nesk
