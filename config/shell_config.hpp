// The configuration proper: product, window definitions, security, build and packaging settings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "config/build_inputs.hpp"
#include "config/packaging_settings.hpp"
#include "config/security_settings.hpp"
#include "config/window_spec.hpp"

namespace nesk {

struct StatusBarIcon {
    std::optional<std::string> id;
    std::filesystem::path iconPath;
    bool iconAsTemplate = false;
    bool menuOnLeftClick = true;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
    bool operator==(const StatusBarIcon&) const = default;
};

struct ShellConfig {
    std::optional<std::string> schema;  // an editor hint, unused at run time
    std::optional<std::string> productName;
    std::optional<std::string> mainBinaryName;  // packaging only
    std::optional<std::string> version;
    std::string identifier;
    std::vector<WindowSpec> windowSpecs;
    SecuritySettings security;
    std::optional<StatusBarIcon> statusBarIcon;
    bool privateWindowApi = false;
    bool globalApi = false;
    bool linuxAppId = false;
    BuildInputs build;
    PackagingSettings packaging;
    boost::json::object pluginSettings;  // plugin name -> its settings
    bool operator==(const ShellConfig&) const = default;
};

}  // namespace nesk
