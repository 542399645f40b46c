/*
 * Finds a key's index by a linear, case-sensitive search over the accepted spellings.
 */
#include "config/window_spec_keys.hpp"

namespace nesk {

std::optional<std::size_t> find_window_spec_key(std::string_view spelling) {
    for (const auto& s : kWindowSpecSpellings) {
        if (s.text == spelling) return s.key;
    }
    return std::nullopt;
}

}  // namespace nesk
