// Shared pieces of the bridge tests: a known key, policies and well-formed requests.
#pragma once

#include "access/access_policy.hpp"
#include "bridge/bridge_key.hpp"
#include "bridge/bridge_request.hpp"
#include "base/http.hpp"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nesk::bridge::testing {

inline BridgeKey test_key() {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x11 * i + 3);
    return BridgeKey::from_bytes(bytes);
}

inline BridgeKey other_key() {
    std::array<std::uint8_t, 16> bytes{};
    bytes.fill(0xA5);
    return BridgeKey::from_bytes(bytes);
}

inline constexpr const char* kRemoteOrigin = "https://app.nesk-messenger.chat";

// A policy granting `commands` to local pages in every window, so routing can be reached.
inline std::shared_ptr<const access::AccessPolicy> policy_granting_local(const std::vector<std::string>& commands) {
    access::GrantTable table;
    for (const auto& c : commands) {
        table.allowed_commands[c].push_back(
            access::CommandGrant{access::LocalContext{}, {access::LabelGlob("*")}, {}, std::nullopt});
    }
    return std::make_shared<const access::AccessPolicy>(access::PermissionCatalogue{}, std::move(table), false);
}

// A POST of the "ipc" scheme and the body it carries.
struct Post {
    HttpRequest request;
    std::string body;

    std::span<const std::uint8_t> body_bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
};

// A POST the scheme accepts, built for `command` with the given content type and body.
inline Post ipc_post(std::string encoded_command, std::string key, std::string content_type = "application/json",
                     std::string body = "{}", std::string origin = kRemoteOrigin) {
    Post p;
    p.request.method = "POST";
    p.request.url = "ipc://localhost/" + encoded_command;
    p.request.headers = {{"Content-Type", std::move(content_type)},
                         {"Shell-Invoke-Key", std::move(key)},
                         {"Origin", std::move(origin)},
                         {"Shell-Callback", "11"},
                         {"Shell-Error", "22"}};
    p.body = std::move(body);
    return p;
}

// A request that owns its texts, for handing to the dispatch.
struct OwnedRequest {
    std::string command;
    std::string origin = kRemoteOrigin;
    std::string key;
    std::vector<HttpHeader> headers;
    std::string body = "{}";

    BridgeRequest view() const {
        BridgeRequest r;
        r.command = command;
        r.origin_url = origin;
        r.key = key;
        r.headers = headers;
        r.body = JsonView{body};
        r.success_id = 11;
        r.error_id = 22;
        return r;
    }
};

inline std::string body_text(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

}  // namespace nesk::bridge::testing
