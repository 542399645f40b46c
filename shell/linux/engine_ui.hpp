// What the Linux engine asks the shell to show and the shell answers without showing anything:
// JavaScript dialogs, credentials, printing and failed loads. WebKitGTK opens its own dialogs,
// printing and error pages unless the embedder answers; WKWebView shows none of them to a delegate
// that does not implement their methods, which already gives these same answers on macOS.
#pragma once

#include <optional>
#include <string>

namespace nesk {

enum class ScriptDialogKind { Alert, Confirm, Prompt, BeforeUnload };

// How a JavaScript dialog is answered, without anything being shown.
struct ScriptDialogAnswer {
    bool confirmed = false;                  // confirm(); for beforeunload: leave the page
    std::optional<std::string> prompt_text;  // prompt(); absent is null
};

ScriptDialogAnswer answer_script_dialog(ScriptDialogKind kind);

// HTTP authentication and client-certificate challenges, from any frame: the load goes on
// without credentials (the page sees the server's answer, a 401 say); the user is never asked.
inline constexpr bool kAsksForCredentials = false;

// Nothing prints from any frame, and no print dialog is shown; the page's own print() in the
// main frame is the bridge's, which refuses it.
inline constexpr bool kPrintsPages = false;

// A load that fails (unreachable origin, TLS failure) leaves the view as the engine has it: no
// error page is shown, nothing commits (so scripts waiting for the first page keep waiting for
// the real one) and nothing retries.
inline constexpr bool kShowsLoadErrorPages = false;

}  // namespace nesk
