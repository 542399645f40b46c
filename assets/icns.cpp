#include "assets/icns.hpp"

#include <algorithm>
#include <limits>

namespace nesk::assets {
namespace {

// Icon types that hold PNG data, smallest first, each with its size in pixels.
struct TypeSize {
    IcnsType type;
    std::uint32_t pixels;
};
constexpr TypeSize kTypes[] = {
    {{'i', 'c', 'p', '4'}, 16},  {{'i', 'c', 'p', '5'}, 32},  {{'i', 'c', 'p', '6'}, 64},   {{'i', 'c', '0', '7'}, 128},
    {{'i', 'c', '0', '8'}, 256}, {{'i', 'c', '0', '9'}, 512}, {{'i', 'c', '1', '0'}, 1024},  // 512 points at 2x
    {{'i', 'c', '1', '1'}, 32},                                                              // 16 points at 2x
    {{'i', 'c', '1', '2'}, 64},                                                              // 32 points at 2x
    {{'i', 'c', '1', '3'}, 256},                                                             // 128 points at 2x
    {{'i', 'c', '1', '4'}, 512},                                                             // 256 points at 2x
};

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_type(std::vector<std::uint8_t>& out, const IcnsType& type) {
    for (char c : type) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::optional<PngSize> png_size(std::span<const std::uint8_t> png) {
    // Signature, then the header chunk: length 13, "IHDR", width, height.
    if (png.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin()))
        return std::nullopt;
    if (read_be32(png, 8) != 13 || png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R')
        return std::nullopt;
    return PngSize{read_be32(png, 16), read_be32(png, 20)};
}

std::vector<IcnsType> icns_types_for(std::uint32_t pixels) {
    std::vector<IcnsType> types;
    for (const auto& t : kTypes)
        if (t.pixels == pixels) types.push_back(t.type);
    return types;
}

std::vector<std::uint8_t> pack_icns(const std::vector<std::vector<std::uint8_t>>& pngs) {
    if (pngs.empty()) throw IcnsError("no image to pack");
    // Which image fills each type, in the type table's order.
    std::vector<const std::vector<std::uint8_t>*> by_type(std::size(kTypes), nullptr);
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const auto size = png_size(pngs[i]);
        const std::string which = "image " + std::to_string(i + 1);
        if (!size) throw IcnsError(which + " is not a PNG");
        if (size->width != size->height)
            throw IcnsError(which + " is not square (" + std::to_string(size->width) + "x" +
                            std::to_string(size->height) + ")");
        bool fits = false;
        for (std::size_t t = 0; t < std::size(kTypes); ++t) {
            if (kTypes[t].pixels != size->width) continue;
            if (by_type[t]) throw IcnsError(which + ": a second image of " + std::to_string(size->width) + " pixels");
            by_type[t] = &pngs[i];
            fits = true;
        }
        if (!fits) throw IcnsError(which + ": no icon type holds " + std::to_string(size->width) + " pixels");
    }

    std::uint64_t total = 8;
    for (const auto* png : by_type)
        if (png) total += 8 + png->size();
    if (total > std::numeric_limits<std::uint32_t>::max()) throw IcnsError("the icon file would exceed 4 GiB");

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total));
    put_type(out, {'i', 'c', 'n', 's'});
    put_be32(out, static_cast<std::uint32_t>(total));
    for (std::size_t t = 0; t < std::size(kTypes); ++t) {
        if (!by_type[t]) continue;
        put_type(out, kTypes[t].type);
        put_be32(out, static_cast<std::uint32_t>(8 + by_type[t]->size()));
        out.insert(out.end(), by_type[t]->begin(), by_type[t]->end());
    }
    return out;
}

}  // namespace nesk::assets
