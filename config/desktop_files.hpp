// The files that install NESK on a freedesktop desktop, as texts: the launcher entry, the
// AppStream metainfo and the Debian package's fields for CPack.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/app_identity.hpp"
#include "config/linux_package.hpp"

namespace nesk {

// The hicolor sizes the icon is drawn at (each a folder "<n>x<n>/apps").
inline constexpr std::array<int, 9> kHicolorIconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// share/applications/<id>.desktop
std::string desktop_entry_text(const AppIdentity& identity, const LinuxPackageInfo& info);

// share/metainfo/<id>.metainfo.xml
std::string metainfo_text(const AppIdentity& identity, const LinuxPackageInfo& info);

// A CMake script of CPack settings, read when the package is built.
std::string cpack_settings_text(const AppIdentity& identity, const LinuxPackageInfo& info);

// `text` as XML character data: "&", "<", ">" and '"' as entities. Notification bodies use it
// too, where the desktop's notification service reads markup.
std::string xml_text(std::string_view text);

// The short summary: the description without a leading "<name> - ", which launchers and
// software centres already show beside it.
std::string summary_of(const AppIdentity& identity);

}  // namespace nesk
