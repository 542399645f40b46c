#include "shell/linux/spelling.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace nesk {
namespace {

// A locale name without its codeset and modifier: "de_DE.UTF-8@euro" -> "de_DE".
std::string_view language_tag(std::string_view name) {
    const auto end = name.find_first_of(".@");
    return name.substr(0, end);
}

bool plausible_tag(std::string_view tag) {
    if (tag.empty() || tag == "C" || tag == "POSIX") return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) { return ascii_is_alnum(c) || c == '_' || c == '-'; });
}

}  // namespace

std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names) {
    std::vector<std::string> tags;
    for (const std::string& name : locale_names) {
        const std::string_view tag = language_tag(name);
        if (!plausible_tag(tag)) continue;
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.emplace_back(tag);
    }
    return tags;
}

std::vector<std::string> spelling_languages_or_fallback(std::vector<std::string> accepted) {
    if (accepted.empty()) accepted.emplace_back(kFallbackSpellingLanguage);
    return accepted;
}

}  // namespace nesk
