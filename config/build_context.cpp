#include "config/build_context.hpp"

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
    context.defaultWindowIcon = assets::default_window_icon();
    context.identity = std::move(compiled.identity);
    context.access = std::move(access);
    context.mockCaptureDevices = kMockCaptureDevices;
    return context;
}

}  // namespace nesk
