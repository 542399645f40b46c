// Build-time settings carried in the configuration; only what assetsDir produced matters at run time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nesk {

struct AssetsDirectory {
    std::filesystem::path path;
    bool operator==(const AssetsDirectory&) const = default;
};
struct AssetsUrl {
    std::string url;
    bool operator==(const AssetsUrl&) const = default;
};
struct AssetsFiles {
    std::vector<std::filesystem::path> files;
    bool operator==(const AssetsFiles&) const = default;
};
using AssetsLocation = std::variant<AssetsDirectory, AssetsUrl, AssetsFiles>;

struct BuildInputs {
    std::optional<std::string> runner;
    std::optional<std::string> devServerUrl;
    AssetsLocation assetsDir;
    std::optional<std::string> beforeDevCommand;
    std::optional<std::string> beforeBuildCommand;
    std::optional<std::string> beforePackageCommand;
    std::optional<std::vector<std::string>> features;
    bool removeUnusedCommands = false;
    std::vector<std::filesystem::path> additionalWatchFolders;
    bool operator==(const BuildInputs&) const = default;
};

}  // namespace nesk
