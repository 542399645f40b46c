// A window or web-view label pattern: POSIX fnmatch with `*`, `?` and bracket classes, no flags.
#pragma once

#include <string>
#include <string_view>

namespace nesk::access {

class LabelGlob {
public:
    explicit LabelGlob(std::string pattern);

    // False for a label or pattern holding a NUL byte: fnmatch would see a shortened text.
    bool matches(std::string_view label) const;
    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
};

}  // namespace nesk::access
