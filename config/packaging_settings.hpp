// Values for the packager; the running program never reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nesk {

struct PackagePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PackagePosition&) const = default;
};
struct PackageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PackageSize&) const = default;
};

struct DiskImageSettings {
    std::optional<std::filesystem::path> background;
    std::optional<PackagePosition> windowPosition;
    PackageSize windowSize{660, 400};
    PackagePosition appPosition{180, 170};
    PackagePosition applicationFolderPosition{480, 170};
    bool operator==(const DiskImageSettings&) const = default;
};

struct MacOsPackaging {
    std::vector<std::string> frameworks;
    std::optional<std::string> minimumSystemVersion = "10.13";
    bool hardenedRuntime = true;
    std::optional<std::string> exceptionDomain;
    std::optional<std::string> signingIdentity;
    std::optional<std::string> providerShortName;
    std::optional<std::filesystem::path> entitlements;
    DiskImageSettings diskImage;
    bool operator==(const MacOsPackaging&) const = default;
};

struct IosPackaging {
    std::vector<std::string> frameworks;
    std::optional<std::string> developmentTeam;
    std::string minimumSystemVersion = "14.0";
    bool operator==(const IosPackaging&) const = default;
};

struct WindowsPackaging {
    std::optional<std::string> certificateThumbprint;
    std::optional<std::string> digestAlgorithm;
    std::optional<std::string> timestampUrl;
    std::optional<std::string> signCommand;
    bool operator==(const WindowsPackaging&) const = default;
};

struct LinuxPackaging {
    std::vector<std::string> dependencies;
    std::optional<std::filesystem::path> desktopTemplate;
    bool operator==(const LinuxPackaging&) const = default;
};

struct FileAssociation {
    std::vector<std::string> extensions;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> mimeType;
    bool operator==(const FileAssociation&) const = default;
};

struct AllTargets {
    bool operator==(const AllTargets&) const = default;
};
using PackageTargets = std::variant<AllTargets, std::vector<std::string>>;

struct PackagingSettings {
    bool active = false;
    PackageTargets targets;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::vector<std::string> icon;  // icon files, in packaging order
    std::vector<std::string> resources;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::filesystem::path> licenseFile;
    std::optional<std::string> category;
    std::vector<FileAssociation> fileAssociations;
    std::optional<std::string> shortDescription;
    std::optional<std::string> longDescription;
    std::vector<std::string> externalBinaries;
    MacOsPackaging macOS;
    IosPackaging iOS;
    WindowsPackaging windows;
    LinuxPackaging linuxDesktop;
    bool operator==(const PackagingSettings&) const = default;
};

}  // namespace nesk
