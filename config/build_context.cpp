#include "config/build_context.hpp"

#include <cstdlib>

#include "assets/default_icon.hpp"
#include "access/access_policy.hpp"
#include "config/build_values.hpp"
#include "config/compiled_in.hpp"

namespace nesk {

AppContext build_app_context(const assets::AssetTable& assets) {
    CompiledConfig compiled = build_compiled_config(kWebOrigin);
    std::shared_ptr<const nesk::access::AccessPolicy> access = nesk::access::build_access_policy();

    AppContext context;
    context.config = std::move(compiled.config);
    context.assets = &assets;
    context.default_window_icon = assets::default_window_icon();
    context.identity = std::move(compiled.identity);
    context.access = std::move(access);
    context.mock_capture_devices = kMockCaptureDevices;
    // NESK_E2E_PAGE_NOTIFICATIONS=1: the page script's Notification API in place of the engine's.
    if constexpr (kReadsTestSwitches) {
        const char* switched = std::getenv("NESK_E2E_PAGE_NOTIFICATIONS");
        context.notifications_by_page_script = switched != nullptr && std::string_view(switched) == "1";
    }
    return context;
}

}  // namespace nesk
