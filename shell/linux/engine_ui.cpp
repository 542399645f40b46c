#include "shell/linux/engine_ui.hpp"

namespace nesk {

ScriptDialogAnswer answer_script_dialog(ScriptDialogKind kind) {
    // No panel is implemented: alert just returns, confirm is declined and prompt gives null.
    // With no panel to ask, a beforeunload handler never holds the page: leaving goes ahead.
    return ScriptDialogAnswer{kind == ScriptDialogKind::BeforeUnload, std::nullopt};
}

}  // namespace nesk
