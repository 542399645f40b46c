#include <gtest/gtest.h>

#include "shell/linux/spelling.hpp"

namespace nesk {
namespace {

using Tags = std::vector<std::string>;

TEST(Spelling, LocaleNamesBecomeDictionaryTagsInPreferenceOrder) {
    struct Case {
        Tags names;
        Tags tags;
    } cases[] = {
        // What the C library reports for LANG=de_DE.UTF-8.
        {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"de_DE", "de"}},
        // LANGUAGE lists several languages before the locale.
        {{"fr_CA", "fr", "en_GB.UTF-8", "en_GB", "en", "C"}, {"fr_CA", "fr", "en_GB", "en"}},
        {{"sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr_RS", "sr"}},
        {{"C.UTF-8", "C", "POSIX"}, {}},
        {{"", "../../etc/x", "en US", "pt_BR"}, {"pt_BR"}},
    };
    for (const auto& c : cases) EXPECT_EQ(spelling_languages(c.names), c.tags) << c.names.front();
}

TEST(Spelling, EnglishWhenNoLanguageHasADictionary) {
    EXPECT_EQ(spelling_languages_or_fallback({}), Tags{"en_US"});
    EXPECT_EQ(spelling_languages_or_fallback({"de_DE"}), Tags{"de_DE"}) << "a found language is not joined by English";
}

}  // namespace
}  // namespace nesk
