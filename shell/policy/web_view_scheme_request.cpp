#include "shell/policy/web_view_scheme_request.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/ascii.hpp"

namespace nesk {

bool method_may_carry_body(std::string_view method) { return method != "GET" && method != "HEAD"; }

bool engine_reserved_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 12> kReserved = {
        "http", "https", "file", "about", "data", "blob", "javascript", "ws", "wss", "ftp", "resource", "webkit-pdfjs-viewer"};
    return std::find(kReserved.begin(), kReserved.end(), ascii_lower(scheme)) != kReserved.end();
}

}  // namespace nesk
