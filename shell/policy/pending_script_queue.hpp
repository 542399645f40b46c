// Scripts evaluated before the view's first committed navigation wait for it, in order;
// afterwards every script runs at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

class PendingScriptQueue {
public:
    using Runner = std::function<void(const std::string& script)>;

    explicit PendingScriptQueue(Runner run) : run_(std::move(run)) {}

    // Queued while the queue is present, otherwise handed to the runner at once.
    void evaluate(std::string script);
    // The main frame committed `url`: runs what was queued, in order, and makes the queue
    // absent for good; later commits find nothing to do. The empty document an engine commits
    // when a first load fails ("about:blank") is no page: the queue keeps waiting for one.
    void navigation_committed(std::string_view url);
    bool present() const { return queued_.has_value(); }

private:
    Runner run_;
    std::optional<std::vector<std::string>> queued_{std::in_place};
};

}  // namespace nesk
