// Build step: writes what installs NESK on a freedesktop desktop, from the compiled-in identity.
//
//   nesk_desktop_files <output dir>
//
// Under <output dir>/share: applications/<id>.desktop, metainfo/<id>.metainfo.xml and the icon
// drawn at each hicolor size as icons/hicolor/<n>x<n>/apps/<id>.png; beside it cpack.cmake,
// the package's fields for CPack.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "assets/icon/draw.hpp"
#include "assets/icon/png.hpp"
#include "config/build_values.hpp"
#include "config/compiled_in.hpp"
#include "config/desktop_files.hpp"
#include "config/desktop_identity.hpp"

namespace fs = std::filesystem;

namespace {

bool write(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return !bytes.empty() && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nesk_desktop_files <output dir>\n";
        return 2;
    }
    const fs::path out = argv[1];
    const nesk::AppIdentity identity = nesk::build_compiled_config(nesk::kWebOrigin).identity;
    const nesk::DesktopIdentity desktop = nesk::desktop_identity(identity);
    const fs::path share = out / "share";
    // Only what this run writes is installed: nothing left from an earlier identifier.
    std::error_code ec;
    fs::remove_all(share, ec);
    bool ok =
        write(share / "applications" / desktop.desktop_file, nesk::desktop_entry_text(identity, nesk::kLinuxPackage));
    ok = ok && write(share / "metainfo" / (desktop.application_id + ".metainfo.xml"),
                     nesk::metainfo_text(identity, nesk::kLinuxPackage));
    for (int size : nesk::kHicolorIconSizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ok = ok && write(share / "icons" / "hicolor" / dir / "apps" / (desktop.icon_name + ".png"),
                         nesk::icon::encode_png(nesk::icon::draw_icon(size), std::uint32_t(size), std::uint32_t(size)));
    }
    ok = ok && write(out / "cpack.cmake", nesk::cpack_settings_text(identity, nesk::kLinuxPackage));
    if (!ok) {
        std::cerr << "nesk_desktop_files: cannot write into " << out << "\n";
        return 1;
    }
    return 0;
}
