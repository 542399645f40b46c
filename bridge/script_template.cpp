#include "bridge/script_template.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

TemplateValue TemplateValue::of_json(std::string name, boost::json::value value) {
    return {Kind::Json, std::move(name), std::move(value), {}};
}

TemplateValue TemplateValue::of_raw(std::string name, std::string text) {
    return {Kind::Raw, std::move(name), {}, std::move(text)};
}

std::string json_parse_expression(std::string_view json_text) {
    std::string out = "JSON.parse('";
    out.reserve(json_text.size() + 16);
    for (char c : json_text) {
        if (c == '\\' || c == '\'') out.push_back('\\');
        out.push_back(c);
    }
    out += "')";
    return out;
}

std::string render_template(std::string_view text, const std::vector<TemplateValue>& values) {
    struct Slot {
        std::string placeholder;
        std::string replacement;
    };
    std::vector<Slot> slots;
    slots.reserve(values.size());
    for (const auto& v : values) {
        if (v.kind == TemplateValue::Kind::Json) {
            slots.push_back({"__TEMPLATE_" + v.name + "__",
                             json_parse_expression(boost::json::serialize(v.json))});
        } else {
            slots.push_back({"__RAW_" + v.name + "__", v.raw});
        }
    }

    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = text.find("__", pos);
        if (next == std::string_view::npos) break;
        const Slot* hit = nullptr;
        for (const auto& s : slots) {
            if (text.substr(next).starts_with(s.placeholder)) {
                hit = &s;
                break;
            }
        }
        if (hit == nullptr) {
            out.append(text.substr(pos, next + 1 - pos));
            pos = next + 1;
            continue;
        }
        out.append(text.substr(pos, next - pos));
        out.append(hit->replacement);
        pos = next + hit->placeholder.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace nesk::bridge
