/*
 * Checks how extra_response_header_pairs turns the configured headers into name and value pairs,
 * for single texts, lists and named entries.
 */
#include <gtest/gtest.h>

#include "config/security_settings.hpp"

namespace nesk {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(ExtraResponseHeaders, RenderedInNameOrderWithEachValueForm) {
    ExtraResponseHeaders h;
    h.shellCustomHeader = HeaderValue{std::string("custom")};
    h.permissionsPolicy = HeaderValue{std::vector<HeaderEntry>{{"camera", "()"}, {"geolocation", "(self)"}}};
    h.accessControlAllowMethods = HeaderValue{std::vector<std::string>{"GET", "POST", "PUT"}};
    // A header set to an empty list still gives a pair, with an empty value, whereas a header left
    // unset gives none.
    h.crossOriginOpenerPolicy = HeaderValue{std::vector<std::string>{}};
    h.timingAllowOrigin = HeaderValue{std::vector<std::string>{"*"}};
    // The order does not follow the assignments above. Shell-Custom-Header comes last, after
    // Timing-Allow-Origin, although the alphabet would put it earlier.
    EXPECT_EQ(extra_response_header_pairs(h), (Pairs{
                                                  {"Access-Control-Allow-Methods", "GET, POST, PUT"},
                                                  {"Cross-Origin-Opener-Policy", ""},
                                                  {"Permissions-Policy", "camera (); geolocation (self)"},
                                                  {"Timing-Allow-Origin", "*"},
                                                  {"Shell-Custom-Header", "custom"},
                                              }));
    EXPECT_TRUE(extra_response_header_pairs(std::nullopt).empty());
    EXPECT_TRUE(extra_response_header_pairs(ExtraResponseHeaders{}).empty());
}

}  // namespace
}  // namespace nesk
