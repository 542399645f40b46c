#include "bridge/url_pattern.hpp"

namespace nesk::bridge {

const std::optional<std::string>* UrlPatternComponentResult::group(std::string_view name) const {
    for (const auto& [key, value] : groups) {
        if (key == name) return &value;
    }
    return nullptr;
}

UrlPattern::UrlPattern(std::string_view, UrlPatternOptions) {
    throw UrlPatternError("URL patterns are not available yet");
}
UrlPattern::UrlPattern(std::string_view, std::string_view, UrlPatternOptions) {
    throw UrlPatternError("URL patterns are not available yet");
}
UrlPattern::UrlPattern(const UrlPatternInit&, UrlPatternOptions) {
    throw UrlPatternError("URL patterns are not available yet");
}
bool UrlPattern::test(std::string_view, std::optional<std::string_view>) const { return false; }
bool UrlPattern::test(const UrlPatternInit&) const { return false; }
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view,
                                                 std::optional<std::string_view>) const {
    return std::nullopt;
}
std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit&) const {
    return std::nullopt;
}
bool UrlPattern::has_regexp_groups() const { return false; }

}  // namespace nesk::bridge
