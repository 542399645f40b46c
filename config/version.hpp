// Reading a version text "major.minor.patch[-pre][+build]" into its numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "config/app_identity.hpp"

namespace nesk {

// A Version, or why the text is not one.
using VersionResult = Result<Version>;

// Numbers are unsigned 64-bit without leading zeros; pre-release and build parts are
// dot-separated identifiers of ASCII letters, digits and hyphens.
VersionResult parse_version(std::string_view text);

}  // namespace nesk
