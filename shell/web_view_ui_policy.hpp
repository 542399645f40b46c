// The page's requests that the shell answers without showing anything: new windows, JavaScript
// dialogs and a crashed content process.
#pragma once

#include <optional>
#include <string>

namespace nesk {

// Whether a request for a new browsing context (window.open, target=_blank) gets a view.
// No new-window handler exists, so no window is ever opened and window.open returns null.
inline constexpr bool kOpensNewWindows = false;

enum class ScriptDialogKind { Alert, Confirm, Prompt, BeforeUnload };

// How a JavaScript dialog is answered, without anything being shown.
struct ScriptDialogAnswer {
    bool confirmed = false;                 // confirm(); for beforeunload: leave the page
    std::optional<std::string> prompt_text;  // prompt(); absent is null
};

ScriptDialogAnswer answer_script_dialog(ScriptDialogKind kind);

enum class ContentProcessAction { Reload };

// A crashed or killed content process is recovered by reloading the page from its current URL,
// as often as it happens, without telling the user.
inline ContentProcessAction on_content_process_terminated() { return ContentProcessAction::Reload; }

}  // namespace nesk
