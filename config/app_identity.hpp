// Who the application is: name, version, identifier and the texts shown about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nesk {

// A version text read as major.minor.patch with optional "-pre" and "+build" parts.
struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::optional<std::string> pre;
    std::optional<std::string> build;
    bool operator==(const Version&) const = default;
};

struct AppIdentity {
    std::string name;
    std::string version;     // as written, e.g. "0.1.0"
    Version versionNumbers;  // the same text, parsed
    std::string identifier;  // reverse-DNS; names the app's data folders, so it never changes
    std::string description;
    std::string packageName;
    std::string authors;
    bool operator==(const AppIdentity&) const = default;
};

}  // namespace nesk
