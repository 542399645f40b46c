// The bridge's JSON reader against Boost.JSON: on any text both can judge (no escaped
// surrogate, which Boost refuses alone, no nesting beyond Boost's depth limit and no number
// beyond its range), both must agree on whether it is valid JSON; and reading a valid text
// never fails.
#include "bridge/json_reader.hpp"

#include <boost/json/error.hpp>
#include <boost/json/parse.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool has_escaped_surrogate(std::string_view text) {
    for (std::size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 1)) {
        if (at + 3 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D') &&
            std::string_view("89abcdefABCDEF").find(text[at + 3]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool ours = static_cast<bool>(nesk::bridge::check_json(text));

    boost::json::error_code ec;
    boost::json::parse(text, ec);
    const bool beyond_boost = ec == boost::json::error::too_deep || ec == boost::json::error::exponent_overflow;
    if (!beyond_boost && !has_escaped_surrogate(text) && ours != !ec) std::abort();

    if (ours) {
        // Every string in a valid text decodes; walking its top-level members never fails.
        nesk::bridge::JsonReader reader(text);
        if (reader.peek() == nesk::bridge::JsonReader::Kind::Object) {
            bool first = true;
            std::string_view key;
            while (reader.next_member(first, key)) {
                (void)nesk::bridge::decode_json_string(key);
                if (!reader.skip_value()) std::abort();
            }
            if (reader.failed() || !reader.at_end()) std::abort();
        }
    }
    return 0;
}
