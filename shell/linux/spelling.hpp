// Which dictionaries check the page's editable fields: the languages of the user's locale,
// English when none of them has a dictionary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nesk {

inline constexpr std::string_view kFallbackSpellingLanguage = "en_US";

// `locale_names`: the user's languages in preference order, as the C library's locale
// variables give them ("de_DE.UTF-8", "de_DE@euro", "de", "C"). The result holds dictionary
// tags ("de_DE", "de") in the same order, each once, without the C and POSIX locales.
std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names);

// `accepted`: the languages the engine found a dictionary for. The fallback when it found none.
std::vector<std::string> spelling_languages_or_fallback(std::vector<std::string> accepted);

}  // namespace nesk
