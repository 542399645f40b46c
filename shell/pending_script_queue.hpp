// Scripts evaluated before the view's first committed navigation wait for it, in order;
// afterwards every script runs at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nesk {

class PendingScriptQueue {
public:
    using Runner = std::function<void(const std::string& script)>;

    explicit PendingScriptQueue(Runner run) : run_(std::move(run)) {}

    // Queued while the queue is present, otherwise handed to the runner at once.
    void evaluate(std::string script);
    // Runs what was queued, in order, and makes the queue absent for good. Later commits find
    // nothing to do.
    void navigation_committed();
    bool present() const { return queued_.has_value(); }

private:
    Runner run_;
    std::optional<std::vector<std::string>> queued_{std::in_place};
};

}  // namespace nesk
