// Splits a URL pattern's string form ("https://*.example.com/books/:id") into components.
#pragma once

#include <functional>
#include <string_view>

#include "urlpattern/url_pattern.hpp"

namespace nesk::urlpattern::detail {

// `protocol_is_special` answers whether a protocol pattern matches any special scheme; it
// decides whether an authority follows and what an omitted pathname defaults to.
UrlPatternInit parse_constructor_string(std::string_view input,
                                        const std::function<bool(std::string_view)>& protocol_is_special);

}  // namespace nesk::urlpattern::detail
