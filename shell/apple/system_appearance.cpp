#include "shell/apple/system_appearance.hpp"

namespace nesk {

Theme theme_from_system_appearance(SystemAppearance best_match) {
    return best_match == SystemAppearance::Dark ? Theme::Dark : Theme::Light;
}

}  // namespace nesk
