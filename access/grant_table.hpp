// Resolved grants and denials of bridge commands, each tied to an origin context and labels.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "access/label_glob.hpp"
#include "access/request_origin.hpp"
#include "urlpattern/url_pattern.hpp"

namespace nesk::access {

struct LocalContext {};
struct RemoteContext {
    urlpattern::UrlPattern url_pattern;  // remote origins whose URL this matches
};
using GrantContext = std::variant<LocalContext, RemoteContext>;

// Local matches local only; remote matches a remote origin whose URL the pattern matches.
bool context_matches(const GrantContext& context, const RequestOrigin& origin);

struct CommandGrant {
    GrantContext context;
    std::vector<LabelGlob> window_patterns;
    std::vector<LabelGlob> webview_patterns;
    std::optional<std::uint64_t> scope_id;  // key into GrantTable::command_scopes
};

struct ScopeValues {
    std::vector<boost::json::value> allow;
    std::vector<boost::json::value> deny;
};

struct GrantTable {
    // Keyed by the full command name, e.g. "plugin:window|close".
    std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed_commands;
    std::map<std::string, std::vector<CommandGrant>, std::less<>> denied_commands;
    std::map<std::uint64_t, ScopeValues> command_scopes;
    std::map<std::string, ScopeValues, std::less<>> module_scopes;
};

}  // namespace nesk::access
