#include "shell/linux/launcher_entry.hpp"

#include <algorithm>
#include <limits>

namespace nesk {

LauncherEntryUpdate launcher_entry_update(AppBadge badge, std::string_view desktop_file) {
    LauncherEntryUpdate u;
    u.app_uri = "application://" + std::string(desktop_file);
    switch (badge.kind) {
        case AppBadge::Kind::Nothing: break;
        case AppBadge::Kind::Mark: u.urgent = true; break;
        case AppBadge::Kind::Count:
            u.count = static_cast<std::int64_t>(
                std::min<std::uint64_t>(badge.count, std::numeric_limits<std::int64_t>::max()));
            u.count_visible = true;
            break;
    }
    return u;
}

std::string launcher_entry_path(std::string_view desktop_file) {
    // FNV-1a of the entry's URI: the same path in every run, made of digits only as a D-Bus
    // object path element allows.
    std::uint32_t hash = 2166136261u;
    for (char c : "application://" + std::string(desktop_file)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return "/com/canonical/unity/launcherentry/" + std::to_string(hash);
}

}  // namespace nesk
