// Fills the placeholders of a page script template.
#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

// One placeholder's value: `__TEMPLATE_<name>__` takes JSON (written as a JSON.parse call on a
// single-quoted string), `__RAW_<name>__` takes script text as it is.
struct TemplateValue {
    enum class Kind { Json, Raw };
    Kind kind;
    std::string name;
    boost::json::value json;  // Kind::Json
    std::string raw;          // Kind::Raw

    static TemplateValue of_json(std::string name, boost::json::value value);
    static TemplateValue of_raw(std::string name, std::string text);
};

// "JSON.parse('<json text with \ and ' escaped>')".
std::string json_parse_expression(std::string_view json_text);

// Replaces every occurrence of each placeholder in one pass: inserted text is never scanned
// again, so a value that happens to contain a placeholder name stays as it is.
std::string render_template(std::string_view text, const std::vector<TemplateValue>& values);

}  // namespace nesk::bridge
