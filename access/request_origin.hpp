// Where a bridge request came from: the shell's own packaged pages (local) or anywhere else.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nesk::access {

struct RequestOrigin {
    enum class Kind { Local, Remote };
    Kind kind = Kind::Remote;
    std::string_view url;  // the origin URL as the request carried it, for either kind
    bool operator==(const RequestOrigin&) const = default;
};

// Base URL of the packaged pages, served by the asset scheme.
inline constexpr std::string_view kPackagedPagesBase = "shell://localhost";

// Local when the origin is the asset scheme's own (scheme "shell", host "localhost"), is the
// origin of `packaged_base`, or uses one of `app_schemes`; remote otherwise, including every text
// that has no origin (not an absolute URL with a host).
RequestOrigin classify_origin(std::string_view origin_url, std::string_view packaged_base,
                              std::span<const std::string> app_schemes);

// This program's classification: packaged base `shell://localhost`, no application schemes.
RequestOrigin classify_origin(std::string_view origin_url);

}  // namespace nesk::access
