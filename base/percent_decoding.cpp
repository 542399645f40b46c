#include "base/percent_decoding.hpp"

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace nesk {
namespace {

struct Decoded {
    std::size_t size = 0;
    bool escaped = false;    // at least one escape was decoded
    bool non_ascii = false;  // some output byte is above 0x7F, so UTF-8 must be checked
};

// Decodes `text` into `out`, which holds at least text.size() bytes (decoding never lengthens).
Decoded decode_into(std::string_view text, char* out) {
    Decoded result;
    unsigned char high = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int a = ascii_hex_value(text[i + 1]), b = ascii_hex_value(text[i + 2]);
            if (a >= 0 && b >= 0) {
                c = static_cast<char>(a * 16 + b);
                i += 2;
                result.escaped = true;
            }
        }
        high |= static_cast<unsigned char>(c);
        out[result.size++] = c;
    }
    result.non_ascii = (high & 0x80) != 0;
    return result;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(decode_into(text, out.data()).size);
    return out;
}

std::string_view percent_decode_lossy(std::string_view text, std::string& storage) {
    storage.resize(text.size());
    const Decoded decoded = decode_into(text, storage.data());
    storage.resize(decoded.size);
    if (decoded.non_ascii) {
        if (!is_valid_utf8(storage)) storage = utf8_lossy(storage);
        return storage;
    }
    return decoded.escaped ? std::string_view(storage) : text;
}

}  // namespace nesk
