// Everything compiled into the program, built once at start-up and only read afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/app_identity.hpp"
#include "base/rgba_image.hpp"
#include "config/shell_config.hpp"

namespace nesk::assets {
class AssetTable;
}
namespace nesk::access {
class AccessPolicy;
}

namespace nesk {

struct AppContext {
    ShellConfig config;
    const assets::AssetTable* assets = nullptr;  // compiled in, never freed
    std::optional<RgbaImage> default_window_icon;
    AppIdentity identity;
    std::shared_ptr<const access::AccessPolicy> access;
    std::optional<std::vector<std::string>> plugin_global_scripts;
    // The engine's stand-in camera and microphone instead of the real devices: the end-to-end
    // tests' program only (nesk_values_e2e); never the product.
    bool mock_capture_devices = false;
    // The web's Notification API as NESK's page script instead of the engine's own, on an
    // engine that has one (the Linux build): set only by the end-to-end tests' values library,
    // so those tests drive the script a Mac runs. The product never sets it.
    bool notifications_by_page_script = false;
};

}  // namespace nesk
