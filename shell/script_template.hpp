// Fills the placeholders of the shell's page script templates (shell/scripts/*.js).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nesk {

// `__RAW_<name>__` in a template becomes `text` exactly as it is: the caller writes a script
// literal (a number, `true`, an escaped string body).
struct ScriptValue {
    std::string name;
    std::string text;
};

struct ScriptRendering {
    std::string text;
    std::vector<std::string> unfilled;  // names of placeholders that no value fills, left in `text`
    std::vector<std::string> unused;    // names of values whose placeholder the template lacks
};

// Replaces every placeholder in one pass: inserted text is never scanned again, so a value that
// happens to contain a placeholder stays as it is.
ScriptRendering try_render_script(std::string_view script_template, const std::vector<ScriptValue>& values);

// The rendered script. A template and values that do not match are a fault of this program,
// never something a page may see: fatal.
std::string render_script(std::string_view script_template, const std::vector<ScriptValue>& values = {});

// Script literals for values.
std::string js_bool(bool value);

}  // namespace nesk
