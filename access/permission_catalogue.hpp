// The built-in command modules' permissions and default sets, keyed by module key in byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

namespace nesk::access {

struct PermissionScope {
    std::optional<std::vector<boost::json::value>> allow;
    std::optional<std::vector<boost::json::value>> deny;
};

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::uint64_t> version;
    std::optional<std::string> description;
    PermissionScope scope;
    std::optional<std::vector<std::string>> platforms;
};

// A named, ordered list of permission identifiers.
struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;
};

// The set a module grants when a capability names just the module.
struct DefaultSet {
    std::string identifier = "default";
    std::string description;
    std::vector<std::string> permissions;
};

struct ModuleManifest {
    std::optional<DefaultSet> default_set;
    std::map<std::string, PermissionEntry, std::less<>> permissions;
    std::map<std::string, PermissionSet, std::less<>> permission_sets;
    std::optional<boost::json::value> global_scope_schema;
};

using PermissionCatalogue = std::map<std::string, ModuleManifest, std::less<>>;

// The ten built-in modules ("core", "core:app" … "core:window") with two permissions per command.
PermissionCatalogue build_permission_catalogue();

}  // namespace nesk::access
