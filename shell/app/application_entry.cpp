#include "shell/app/application_entry.hpp"

#include "base/url_origin.hpp"
#include "access/request_origin.hpp"
#include "shell/app/fatal.hpp"

#include <exception>

namespace nesk {

std::string web_origin_of(const WindowSpec& spec) {
    if (spec.url.kind == WindowUrl::Kind::Packaged) return std::string(access::kPackagedPagesBase);
    return web_origin_text(spec.url.text);
}

void create_configured_windows(const ShellConfig& config, const std::function<void(const WindowSpec&)>& create_window) {
    for (const WindowSpec& spec : config.windowSpecs) {
        if (!spec.create) continue;
        try {
            create_window(spec);
        } catch (const std::exception& e) {
            fatal(std::string("Failed to setup app: ") + e.what());
        }
    }
}

}  // namespace nesk
