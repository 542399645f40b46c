#include "shell/linux/base_directories.hpp"

namespace nesk {
namespace {

bool absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::optional<std::string> valid_base_directory_value(const BaseDirectoryVariable& variable, std::string_view value) {
    if (!variable.list) return absolute(value) ? std::optional<std::string>(value) : std::nullopt;
    std::string kept;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t end = value.find(':', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view entry = value.substr(start, end - start);
        if (absolute(entry)) {
            if (!kept.empty()) kept += ':';
            kept += entry;
        }
        start = end + 1;
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

std::vector<EnvironmentChange> base_directory_environment_changes(
    const std::function<std::optional<std::string>(std::string_view)>& lookup) {
    std::vector<EnvironmentChange> changes;
    for (const BaseDirectoryVariable& variable : kBaseDirectoryVariables) {
        const std::optional<std::string> value = lookup(variable.name);
        if (!value) continue;
        std::optional<std::string> valid = valid_base_directory_value(variable, *value);
        if (valid != value) changes.push_back({std::string(variable.name), std::move(valid)});
    }
    return changes;
}

}  // namespace nesk
