#include "bridge/json_text.hpp"

#include <boost/json/parser.hpp>

namespace nesk::bridge {

std::variant<boost::json::value, std::string> parse_json(std::string_view text) {
    boost::json::parser parser;
    boost::json::error_code ec;
    std::size_t used = parser.write_some(text.data(), text.size(), ec);
    if (!ec && used < text.size()) ec = boost::json::error::extra_data;
    if (ec) return ec.message() + " at byte " + std::to_string(used);
    return parser.release();
}

}  // namespace nesk::bridge
