// Percent-decoding keeps every malformed escape as written, decodes each escape once, and (read
// as text) replaces what is not UTF-8 by U+FFFD exactly as browsers count it.
#include "base/percent_decoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace nesk {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string replacements(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += kReplacement;
    return out;
}

TEST(PercentDecoding, BytesAndTextForEveryKindOfEscape) {
    struct Case {
        std::string_view input;
        std::string bytes;  // percent_decode
        std::string text;   // percent_decode_lossy
    };
    const Case cases[] = {
        {"", "", ""},
        {"plain/path.txt", "plain/path.txt", "plain/path.txt"},
        // Malformed escapes stay as written, at the end and in the middle.
        {"%", "%", "%"},
        {"%4", "%4", "%4"},
        {"a%4", "a%4", "a%4"},
        {"%zz", "%zz", "%zz"},
        {"%4g%g4", "%4g%g4", "%4g%g4"},
        {"%%41", "%A", "%A"},
        {"%C3%BC%C", "\xC3\xBC%C", "\xC3\xBC%C"},
        // Either case of hex digit; an escape ending the text; one decoding only.
        {"%2f%2F%41", "//A", "//A"},
        {"%aB", "\xAB", std::string(kReplacement)},
        {"%2541", "%41", "%41"},
        // "+" is not a space here.
        {"a+b%2B", "a+b+", "a+b+"},
        {"%00", std::string(1, '\0'), std::string(1, '\0')},
        // Multi-byte UTF-8, escaped or written out.
        {"%C3%BCn%C3%AF", "\xC3\xBCn\xC3\xAF", "\xC3\xBCn\xC3\xAF"},
        {"\xC3\xBC", "\xC3\xBC", "\xC3\xBC"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // Invalid UTF-8 after decoding: one U+FFFD per maximal invalid subpart.
        {"%FFx%C3", "\xFFx\xC3", replacements(1) + "x" + replacements(1)},
        {"%E2%82x", "\xE2\x82x", replacements(1) + "x"},
        {"%ED%A0%80", "\xED\xA0\x80", replacements(3)},
        {"%C0%AF", "\xC0\xAF", replacements(2)},
        {"\xFF%41",
         "\xFF"
         "A",
         replacements(1) + "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percent_decode(c.input), c.bytes) << c.input;
        std::string storage;
        EXPECT_EQ(percent_decode_lossy(c.input, storage), c.text) << c.input;
    }
}

TEST(PercentDecoding, LossyTextIsTheInputItselfOrReusedStorage) {
    std::string storage;
    const std::string_view plain = "ping/window.title";
    EXPECT_EQ(percent_decode_lossy(plain, storage).data(), plain.data()) << "nothing to decode: no copy";

    storage.reserve(64);
    const char* buffer = storage.data();
    const std::string_view decoded = percent_decode_lossy("a%20b%C3%BC", storage);
    EXPECT_EQ(decoded, "a b\xC3\xBC");
    EXPECT_EQ(decoded.data(), buffer) << "decoded into the storage it was given, without growing it";
    EXPECT_EQ(percent_decode_lossy("%41", storage).data(), buffer);
}

}  // namespace
}  // namespace nesk
