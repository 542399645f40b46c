#include "shell/gtk/spelling.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/linux/spelling.hpp"

namespace nesk::gtk {
namespace {

void set_languages(WebKitWebContext* context, const std::vector<std::string>& languages) {
    std::vector<const gchar*> list;
    for (const std::string& l : languages) list.push_back(l.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
}

}  // namespace

void enable_spelling(WebKitWebContext* context) {
    std::vector<std::string> locale_names;
    for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) locale_names.emplace_back(*name);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    set_languages(context, spelling_languages(locale_names));
    // The engine keeps only the languages it has a dictionary for.
    std::vector<std::string> accepted;
    if (const gchar* const* loaded = webkit_web_context_get_spell_checking_languages(context)) {
        for (; *loaded != nullptr; ++loaded) accepted.emplace_back(*loaded);
    }
    const std::vector<std::string> chosen = spelling_languages_or_fallback(accepted);
    if (chosen != accepted) set_languages(context, chosen);
}

}  // namespace nesk::gtk
