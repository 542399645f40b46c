// What the macOS application bundle's Info.plist says about the program, taken from the
// compiled-in identity and packaging settings, and the filling of the Info.plist template.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/app_identity.hpp"
#include "config/packaging_settings.hpp"

namespace nesk {

// The oldest macOS the shell runs on: the window and web view use what macOS 11 introduced.
inline constexpr std::string_view kMinimumMacOsVersion = "11.0";

struct BundleInfo {
    std::string identifier;
    std::string name;
    std::string version;        // build version: major.minor.patch
    std::string short_version;  // the version users see: major.minor.patch
    std::string minimum_system_version;
    std::string camera_usage;  // shown by the system before the first camera access
    std::string microphone_usage;
};

// `packaging`'s minimum system version counts only when it is later than kMinimumMacOsVersion.
BundleInfo bundle_info(const AppIdentity& identity, const PackagingSettings& packaging);

// Whether dotted version `a` ("10.13", "11.0.1") is later than `b`; a missing part counts as 0.
bool later_version(std::string_view a, std::string_view b);

struct BundleTemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using TemplateValues = std::vector<std::pair<std::string, std::string>>;

// The template values of `info`, plus the bundle's executable and icon file names.
TemplateValues bundle_template_values(const BundleInfo& info, std::string_view executable, std::string_view icon_file);

// Replaces every "@NAME@" of an XML property-list template by its value, escaped for XML text.
// Throws BundleTemplateError for a name without a value and for an "@" that opens no placeholder,
// so a template and its values never drift apart silently.
std::string fill_bundle_template(std::string_view text, const TemplateValues& values);

}  // namespace nesk
