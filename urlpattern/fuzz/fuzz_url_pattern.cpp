// Arbitrary pattern text and URL: building the pattern may refuse with UrlPatternError, and
// nothing else may go wrong. The first byte picks the form, the first newline splits pattern
// from URL. Length caps live in UrlPattern (kMaxPatternLength, kMaxInputLength).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "urlpattern/url_pattern.hpp"

using nesk::urlpattern::UrlPattern;
using nesk::urlpattern::UrlPatternError;
using nesk::urlpattern::UrlPatternInit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto newline = rest.find('\n');
    const std::string_view pattern = rest.substr(0, newline);
    const std::string_view url = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    try {
        std::optional<UrlPattern> compiled;
        switch (mode % 4) {
            case 0: compiled.emplace(pattern); break;
            case 1: compiled.emplace(pattern, "https://example.com/base/?q#h"); break;
            case 2: {
                UrlPatternInit init;
                init.pathname = std::string(pattern);
                init.hostname = "*.example.com";
                compiled.emplace(init, nesk::urlpattern::UrlPatternOptions{.ignore_case = true});
                break;
            }
            default: {
                UrlPatternInit init;
                init.protocol = "https";
                init.hostname = std::string(pattern);
                compiled.emplace(init);
                break;
            }
        }
        compiled->test(url);
        compiled->exec(url, "https://example.com/");
        UrlPatternInit input;
        input.pathname = std::string(url);
        input.hostname = std::string(url.substr(0, 64));
        compiled->test(input);
    } catch (const UrlPatternError&) {}
    return 0;
}
