#include "shell/policy/pending_script_queue.hpp"

namespace nesk {

void PendingScriptQueue::evaluate(std::string script) {
    if (queued_) {
        queued_->push_back(std::move(script));
        return;
    }
    run_(script);
}

void PendingScriptQueue::navigation_committed(std::string_view url) {
    if (!queued_ || url == "about:blank") return;
    // Absent before running, so a script evaluated by one of these runs at once instead of
    // landing in a list that is being emptied.
    std::vector<std::string> scripts = std::move(*queued_);
    queued_.reset();
    for (const auto& script : scripts) run_(script);
}

}  // namespace nesk
