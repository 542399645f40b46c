#include "config/security_settings.hpp"

#include <array>

namespace nesk {

namespace {

struct RenderValue {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const std::vector<std::string>& list) const {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out += ", ";
            out += list[i];
        }
        return out;
    }
    std::string operator()(const std::vector<HeaderEntry>& entries) const {
        std::string out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) out += "; ";
            out += entries[i].name;
            out += ' ';
            out += entries[i].text;
        }
        return out;
    }
};

}  // namespace

std::string render_header_value(const HeaderValue& value) { return std::visit(RenderValue{}, value); }

std::vector<std::pair<std::string, std::string>> extra_response_header_pairs(
    const std::optional<ExtraResponseHeaders>& headers) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!headers) return out;
    const ExtraResponseHeaders& h = *headers;
    const std::array<std::pair<const char*, const std::optional<HeaderValue>*>, 13> named{{
        {"Access-Control-Allow-Credentials", &h.accessControlAllowCredentials},
        {"Access-Control-Allow-Headers", &h.accessControlAllowHeaders},
        {"Access-Control-Allow-Methods", &h.accessControlAllowMethods},
        {"Access-Control-Expose-Headers", &h.accessControlExposeHeaders},
        {"Access-Control-Max-Age", &h.accessControlMaxAge},
        {"Cross-Origin-Embedder-Policy", &h.crossOriginEmbedderPolicy},
        {"Cross-Origin-Opener-Policy", &h.crossOriginOpenerPolicy},
        {"Cross-Origin-Resource-Policy", &h.crossOriginResourcePolicy},
        {"Permissions-Policy", &h.permissionsPolicy},
        {"Service-Worker-Allowed", &h.serviceWorkerAllowed},
        {"Timing-Allow-Origin", &h.timingAllowOrigin},
        {"X-Content-Type-Options", &h.xContentTypeOptions},
        {"Shell-Custom-Header", &h.shellCustomHeader},
    }};
    for (const auto& [name, value] : named) {
        if (*value) out.emplace_back(name, render_header_value(**value));
    }
    return out;
}

}  // namespace nesk
