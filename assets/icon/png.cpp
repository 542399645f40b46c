#include "assets/icon/png.hpp"

#include <zlib.h>

#include <cstdlib>

namespace nesk::icon {
namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Every row with the Paeth filter: the icon is smooth gradients, which it predicts well.
std::string filtered_rows(const std::vector<std::uint8_t>& rgba, std::size_t width, std::size_t height) {
    const std::size_t stride = width * 4;
    std::string raw;
    raw.reserve((stride + 1) * height);
    for (std::size_t y = 0; y < height; ++y) {
        raw += char(4);
        const std::uint8_t* row = &rgba[y * stride];
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= 4) ? up[i - 4] : 0;
            raw += char((row[i] - paeth(a, b, c)) & 0xFF);
        }
    }
    return raw;
}

}  // namespace

std::string encode_png(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || rgba.size() != std::size_t(width) * height * 4) return {};
    const std::string raw = filtered_rows(rgba, width, height);
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::string file = "\x89PNG\r\n\x1A\n";
    auto chunk = [&](const std::string& type, const std::string& data) {
        put32(file, std::uint32_t(data.size()));
        const std::string body = type + data;
        file += body;
        put32(file, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return file;
}

}  // namespace nesk::icon
