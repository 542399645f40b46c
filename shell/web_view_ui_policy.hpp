// The page's requests that the shell answers without showing anything: new windows, JavaScript
// dialogs, credentials, printing, failed loads and a crashed content process.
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

// HTTP authentication and client-certificate challenges, from any frame: the load goes on
// without credentials (the page sees the server's answer, a 401 say); the user is never asked.
enum class AuthenticationAnswer { ContinueWithoutCredentials };
inline AuthenticationAnswer answer_authentication_challenge() {
    return AuthenticationAnswer::ContinueWithoutCredentials;
}

// Nothing prints from any frame, and no print dialog is shown; the page's own print() in the
// main frame is the bridge's, which refuses it.
inline constexpr bool kPrintsPages = false;

// A load that fails (unreachable origin, TLS failure) leaves the view as the engine has it: no
// error page is shown, nothing commits (so scripts waiting for the first page keep waiting for
// the real one) and nothing retries.
enum class LoadFailureAction { LeaveView };
inline LoadFailureAction on_load_failed() { return LoadFailureAction::LeaveView; }

enum class ContentProcessAction { Reload };

// A crashed or killed content process is recovered by reloading the page from its current URL,
// as often as it happens, without telling the user.
inline ContentProcessAction on_content_process_terminated() { return ContentProcessAction::Reload; }

}  // namespace nesk
