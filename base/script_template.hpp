// Page script templates: the one way this program fills the placeholders of its embedded .js
// files, for the shell and the bridge alike.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

// A placeholder's value, by name. `__RAW_<name>__` in a template becomes `text` exactly as it
// is: the caller writes a script literal (a number, `true`, a JSON text, an escaped string
// body). `__TEMPLATE_<name>__` takes JSON text and becomes `JSON.parse('<text>')`, the text
// quoted for a single-quoted string. The views must outlive the rendering.
struct ScriptValue {
    std::string_view name;
    std::string_view text;
};

struct ScriptRendering {
    std::string text;
    std::vector<std::string> unfilled;  // names of placeholders that no value fills, left in `text`
    std::vector<std::string> unused;    // names of values whose placeholder the template lacks
};

// A template split once into its literal runs and its placeholders, so that filling it scans
// nothing again: the templates of per-call scripts are split at first use and kept.
class ScriptTemplate {
public:
    // `text` must outlive the template; the embedded scripts do.
    explicit ScriptTemplate(std::string_view text);

    // A template that is one expression or statement, spliced into other text: the line break
    // that ends its file is not part of it.
    static ScriptTemplate expression(std::string_view text);

    // Every placeholder filled in one pass: inserted text is never scanned again, so a value
    // that happens to contain a placeholder stays as it is.
    ScriptRendering try_render(std::span<const ScriptValue> values) const;

    // The rendered script, sized before it is written. A placeholder without a value or a value
    // without a placeholder is a fault of this program, never something a page may see: it
    // throws std::logic_error naming the placeholder.
    std::string render(std::span<const ScriptValue> values = {}) const;
    std::string render(std::initializer_list<ScriptValue> values) const {
        return render(std::span<const ScriptValue>(values.begin(), values.size()));
    }

private:
    struct Piece {
        enum class Kind { Literal, Raw, Json };
        Kind kind;
        std::string_view text;  // the literal run, or the whole placeholder as written
        std::string_view name;  // of a placeholder
    };
    std::vector<Piece> pieces_;
};

// One-off forms for templates rendered once per web view or less often.
ScriptRendering try_render_script(std::string_view script_template, std::span<const ScriptValue> values);
std::string render_script(std::string_view script_template, std::span<const ScriptValue> values = {});
inline std::string render_script(std::string_view script_template, std::initializer_list<ScriptValue> values) {
    return render_script(script_template, std::span<const ScriptValue>(values.begin(), values.size()));
}

// "JSON.parse('<json text with \ and ' escaped>')": what `__TEMPLATE_<name>__` becomes.
std::string json_parse_expression(std::string_view json_text);

// Script literals for values.
constexpr std::string_view js_bool(bool value) { return value ? "true" : "false"; }

}  // namespace nesk
