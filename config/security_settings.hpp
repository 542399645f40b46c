// What the shell enforces on pages: content policy, asset access, bridge pattern, extra headers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

namespace nesk {

// A Content-Security-Policy: one policy text, or directives with their sources in order.
struct ContentPolicyDirective {
    std::string name;
    std::vector<std::string> sources;
    bool operator==(const ContentPolicyDirective&) const = default;
};
using ContentPolicy = std::variant<std::string, std::vector<ContentPolicyDirective>>;

// Either the switch that stops every policy rewrite, or the directives left untouched.
using AssetPolicyRewrite = std::variant<bool, std::vector<std::string>>;

struct AssetAccessLists {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<bool> requireLiteralLeadingDot;
    bool operator==(const AssetAccessLists&) const = default;
};

struct AssetAccess {
    bool enabled = false;
    std::variant<std::vector<std::string>, AssetAccessLists> allowedPaths;
    bool operator==(const AssetAccess&) const = default;
};

struct BrownfieldPattern {
    bool operator==(const BrownfieldPattern&) const = default;
};
struct IsolationPattern {
    std::filesystem::path dir;  // directory of the isolating page
    bool operator==(const IsolationPattern&) const = default;
};
using BridgePattern = std::variant<BrownfieldPattern, IsolationPattern>;

// A header value: sent as is, a list joined by ", ", or named entries "name text" joined by "; ".
struct HeaderEntry {
    std::string name;
    std::string text;
    bool operator==(const HeaderEntry&) const = default;
};
using HeaderValue = std::variant<std::string, std::vector<std::string>, std::vector<HeaderEntry>>;

// Headers added to every packaged-asset response; members are in sending order.
struct ExtraResponseHeaders {
    std::optional<HeaderValue> accessControlAllowCredentials;
    std::optional<HeaderValue> accessControlAllowHeaders;
    std::optional<HeaderValue> accessControlAllowMethods;
    std::optional<HeaderValue> accessControlExposeHeaders;
    std::optional<HeaderValue> accessControlMaxAge;
    std::optional<HeaderValue> crossOriginEmbedderPolicy;
    std::optional<HeaderValue> crossOriginOpenerPolicy;
    std::optional<HeaderValue> crossOriginResourcePolicy;
    std::optional<HeaderValue> permissionsPolicy;
    std::optional<HeaderValue> serviceWorkerAllowed;
    std::optional<HeaderValue> timingAllowOrigin;
    std::optional<HeaderValue> xContentTypeOptions;
    std::optional<HeaderValue> shellCustomHeader;
    bool operator==(const ExtraResponseHeaders&) const = default;
};

struct SecuritySettings {
    std::optional<ContentPolicy> contentPolicy;
    std::optional<ContentPolicy> devContentPolicy;  // used instead in development builds
    bool freezeObjectPrototype = false;
    AssetPolicyRewrite assetPolicyRewrite = false;
    AssetAccess assetAccess;
    BridgePattern bridgePattern;
    std::vector<boost::json::value> extraCapabilities;  // capability entries in their JSON form
    std::optional<ExtraResponseHeaders> extraResponseHeaders;
    bool operator==(const SecuritySettings&) const = default;
};

// Renders one header value the way it is sent.
std::string render_header_value(const HeaderValue& value);

// The configured extra headers as (name, value) pairs in sending order; none when absent.
std::vector<std::pair<std::string, std::string>> extra_response_header_pairs(
    const std::optional<ExtraResponseHeaders>& headers);

}  // namespace nesk
