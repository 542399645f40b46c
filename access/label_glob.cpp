#include "access/label_glob.hpp"

#include <fnmatch.h>

#include <utility>

namespace nesk::access {

LabelGlob::LabelGlob(std::string pattern) : pattern_(std::move(pattern)) {}

bool LabelGlob::matches(std::string_view label) const {
    if (label.find('\0') != std::string_view::npos || pattern_.find('\0') != std::string::npos) {
        return false;
    }
    const std::string text(label);
    return ::fnmatch(pattern_.c_str(), text.c_str(), 0) == 0;
}

}  // namespace nesk::access
