#include "shell/web_view_scheme_request.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace nesk {

bool engine_reserved_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 12> kReserved = {
        "http", "https", "file", "about", "data", "blob", "javascript", "ws", "wss", "ftp", "resource", "webkit-pdfjs-viewer"};
    std::string lower(scheme);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kReserved.begin(), kReserved.end(), lower) != kReserved.end();
}

}  // namespace nesk
