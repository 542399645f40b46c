// The one error the URL pattern library throws, apart so every part of it can throw it
// without depending on the matcher.
#pragma once

#include <stdexcept>

namespace nesk::urlpattern {

// An invalid pattern, base URL or component; the message says which and why.
class UrlPatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nesk::urlpattern
