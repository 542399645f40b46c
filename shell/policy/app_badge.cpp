#include "shell/policy/app_badge.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/ascii.hpp"
#include "base/script_template.hpp"
#include "base/url_origin.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {
namespace {

// The page script's mark message; a count goes as its decimal digits.
constexpr std::string_view kMarkText = "mark";
// The largest count a page can set: the Badging API's counts are integers that a script number
// holds exactly.
constexpr std::uint64_t kMaxCount = (std::uint64_t{1} << 53) - 1;

std::string json_string(std::string_view text) { return boost::json::serialize(boost::json::string(text)); }

// Canonical decimal digits only ("0", "12", never "012", "+1" or "1.0").
std::optional<std::uint64_t> parse_count(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    for (char c : text)
        if (!ascii_is_digit(c)) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n > kMaxCount) return std::nullopt;
    return n;
}

}  // namespace

std::optional<std::string> app_badge_script(std::string_view web_origin, std::string_view send_js) {
    const auto origin = url_origin(web_origin);
    if (!origin) return std::nullopt;
    const std::string origin_json = json_string(origin->text());
    const std::string mark_json = json_string(kMarkText);
    return render_script(scripts::app_badge, {{"origin", origin_json}, {"mark", mark_json}, {"send", send_js}});
}

std::optional<AppBadge> app_badge_request(std::string_view text, std::string_view frame_url, bool main_frame,
                                          std::string_view web_origin) {
    if (!main_frame) return std::nullopt;
    const auto frame = url_origin(frame_url);
    if (!frame || frame != url_origin(web_origin)) return std::nullopt;
    if (text == kMarkText) return AppBadge{AppBadge::Kind::Mark, 0};
    const auto count = parse_count(text);
    if (!count) return std::nullopt;
    if (*count == 0) return AppBadge{};
    return AppBadge{AppBadge::Kind::Count, *count};
}

}  // namespace nesk
