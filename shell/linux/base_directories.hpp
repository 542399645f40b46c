// The XDG base-directory variables as their rules define them: every path in them must be
// absolute, and a relative one is invalid and ignored, so the default applies instead. The
// toolkit, the engine and the libraries below them read these variables themselves, each taking
// the value as it stands; NESK therefore puts its own environment right before any of them has
// read it, and every process it starts inherits the corrected values.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

struct BaseDirectoryVariable {
    std::string_view name;
    bool list = false;  // a ':'-separated list of folders, in order of preference
};

// Every variable of the base-directory rules.
inline constexpr std::array<BaseDirectoryVariable, 7> kBaseDirectoryVariables{{
    {"XDG_DATA_HOME", false},
    {"XDG_CONFIG_HOME", false},
    {"XDG_STATE_HOME", false},
    {"XDG_CACHE_HOME", false},
    {"XDG_RUNTIME_DIR", false},
    {"XDG_DATA_DIRS", true},
    {"XDG_CONFIG_DIRS", true},
}};

// What is left of `value` once the rules have ignored what is invalid in it: a single folder
// that is not absolute is ignored whole; a list keeps its absolute entries in their order. None
// when nothing is left, so the variable counts as unset and its default applies.
std::optional<std::string> valid_base_directory_value(const BaseDirectoryVariable& variable, std::string_view value);

// One change to the environment: `name` set to `value`, or unset when there is none.
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const EnvironmentChange&) const = default;
};

// The changes that leave only valid values in the base-directory variables, given what
// `lookup` reads from the environment (none for an unset variable). A valid value is not
// touched, so the list is empty in the usual case.
std::vector<EnvironmentChange> base_directory_environment_changes(
    const std::function<std::optional<std::string>(std::string_view)>& lookup);

}  // namespace nesk
