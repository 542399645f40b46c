#include "shell/application_port.hpp"

#include "assets/window_origin.hpp"
#include "bridge/request_origin.hpp"

namespace nesk {

std::string web_origin_of(const WindowSpec& spec) {
    if (spec.url.kind == WindowUrl::Kind::Packaged) return std::string(bridge::kPackagedPagesBase);
    return assets::window_origin(spec.url.text);
}

}  // namespace nesk
