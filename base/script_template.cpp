#include "base/script_template.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace nesk {

namespace {

constexpr std::string_view kRaw = "__RAW_";
constexpr std::string_view kJson = "__TEMPLATE_";
constexpr std::string_view kClose = "__";

bool is_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

const ScriptValue* find_value(std::span<const ScriptValue> values, std::string_view name) {
    for (const auto& v : values)
        if (v.name == name) return &v;
    return nullptr;
}

void append_json_parse_expression(std::string& out, std::string_view json_text) {
    out += "JSON.parse('";
    for (char c : json_text) {
        if (c == '\\' || c == '\'') out.push_back('\\');
        out.push_back(c);
    }
    out += "')";
}

std::size_t json_parse_expression_size(std::string_view json_text) {
    return json_text.size() + 14 +
           static_cast<std::size_t>(
               std::count_if(json_text.begin(), json_text.end(), [](char c) { return c == '\\' || c == '\''; }));
}

}  // namespace

ScriptTemplate::ScriptTemplate(std::string_view text) {
    std::size_t literal_from = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find(kClose, pos);
        if (open == std::string_view::npos) break;
        const std::string_view rest = text.substr(open);
        const Piece::Kind kind = rest.starts_with(kRaw)    ? Piece::Kind::Raw
                                 : rest.starts_with(kJson) ? Piece::Kind::Json
                                                           : Piece::Kind::Literal;
        if (kind == Piece::Kind::Literal) {
            pos = open + 1;
            continue;
        }
        const std::size_t name_at = open + (kind == Piece::Kind::Raw ? kRaw : kJson).size();
        const std::size_t close = text.find(kClose, name_at);
        const std::string_view name =
            close == std::string_view::npos ? std::string_view{} : text.substr(name_at, close - name_at);
        if (!is_name(name)) {
            pos = open + 1;
            continue;
        }
        if (open > literal_from)
            pieces_.push_back({Piece::Kind::Literal, text.substr(literal_from, open - literal_from), {}});
        const std::size_t end = close + kClose.size();
        pieces_.push_back({kind, text.substr(open, end - open), name});
        literal_from = pos = end;
    }
    if (literal_from < text.size()) pieces_.push_back({Piece::Kind::Literal, text.substr(literal_from), {}});
}

ScriptTemplate ScriptTemplate::expression(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return ScriptTemplate(text);
}

ScriptRendering ScriptTemplate::try_render(std::span<const ScriptValue> values) const {
    ScriptRendering r;
    std::vector<bool> used(values.size(), false);
    for (const Piece& piece : pieces_) {
        const ScriptValue* value = piece.kind == Piece::Kind::Literal ? nullptr : find_value(values, piece.name);
        if (value == nullptr) {
            r.text.append(piece.text);
            if (piece.kind != Piece::Kind::Literal &&
                std::find(r.unfilled.begin(), r.unfilled.end(), piece.name) == r.unfilled.end())
                r.unfilled.emplace_back(piece.name);
            continue;
        }
        used[static_cast<std::size_t>(value - values.data())] = true;
        if (piece.kind == Piece::Kind::Json) {
            append_json_parse_expression(r.text, value->text);
        } else {
            r.text.append(value->text);
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!used[i]) r.unused.emplace_back(values[i].name);
    return r;
}

std::string ScriptTemplate::render(std::span<const ScriptValue> values) const {
    // Per-call scripts come through here: one pass to check and size, one to write, and a
    // single allocation for the result.
    constexpr std::size_t kMaxValues = 64;
    if (values.size() > kMaxValues) throw std::logic_error("a page script template takes at most 64 values");
    std::uint64_t used = 0;
    std::size_t size = 0;
    for (const Piece& piece : pieces_) {
        if (piece.kind == Piece::Kind::Literal) {
            size += piece.text.size();
            continue;
        }
        const ScriptValue* value = find_value(values, piece.name);
        if (value == nullptr)
            throw std::logic_error("a page script template has a placeholder without a value: " +
                                   std::string(piece.name));
        used |= std::uint64_t{1} << (value - values.data());
        size += piece.kind == Piece::Kind::Json ? json_parse_expression_size(value->text) : value->text.size();
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if ((used & (std::uint64_t{1} << i)) == 0)
            throw std::logic_error("a value has no placeholder in its page script template: " +
                                   std::string(values[i].name));

    std::string out;
    out.reserve(size);
    for (const Piece& piece : pieces_) {
        if (piece.kind == Piece::Kind::Literal) {
            out.append(piece.text);
        } else if (piece.kind == Piece::Kind::Json) {
            append_json_parse_expression(out, find_value(values, piece.name)->text);
        } else {
            out.append(find_value(values, piece.name)->text);
        }
    }
    return out;
}

ScriptRendering try_render_script(std::string_view script_template, std::span<const ScriptValue> values) {
    return ScriptTemplate(script_template).try_render(values);
}

std::string render_script(std::string_view script_template, std::span<const ScriptValue> values) {
    return ScriptTemplate(script_template).render(values);
}

std::string json_parse_expression(std::string_view json_text) {
    std::string out;
    out.reserve(json_parse_expression_size(json_text));
    append_json_parse_expression(out, json_text);
    return out;
}

}  // namespace nesk
