#include "shell/app/web_view_scheme_request.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/ascii.hpp"

namespace nesk {

BodyRead read_within(std::function<BodyRead()> read, std::chrono::milliseconds wait) {
    // Shared with the reading thread, which may outlive this call.
    struct Handover {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<BodyRead> result;
    };
    auto handover = std::make_shared<Handover>();
    try {
        std::thread([handover, read = std::move(read)] {
            BodyRead result = BodyFailure::Unreadable;
            try {
                result = read();
            } catch (...) {}
            std::lock_guard lock(handover->mutex);
            handover->result = std::move(result);
            handover->done.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return BodyFailure::Unreadable;
    }
    std::unique_lock lock(handover->mutex);
    if (!handover->done.wait_for(lock, wait, [&] { return handover->result.has_value(); }))
        return BodyFailure::Unreadable;
    return std::move(*handover->result);
}

bool method_may_carry_body(std::string_view method) { return method != "GET" && method != "HEAD"; }

bool engine_reserved_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 12> kReserved = {
        "http",       "https", "file", "about", "data",     "blob",
        "javascript", "ws",    "wss",  "ftp",   "resource", "webkit-pdfjs-viewer"};
    return std::find(kReserved.begin(), kReserved.end(), ascii_lower(scheme)) != kReserved.end();
}

}  // namespace nesk
