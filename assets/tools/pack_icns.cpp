// Build step: packs PNG images into a macOS application icon (.icns).
//
//   nesk_pack_icns <output .icns> [<image .png>...]
//
// Each image goes under every icon type its size fills (see assets/icns.hpp). Without images,
// the application's icon is drawn at each size an icon set holds, 16 to 1024 pixels.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/icns.hpp"
#include "assets/icon/draw.hpp"
#include "assets/icon/png.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: nesk_pack_icns <output .icns> [<image .png>...]\n";
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> pngs;
    if (argc == 2) {
        for (int size : {16, 32, 64, 128, 256, 512, 1024}) {
            const std::string png = nesk::icon::encode_png(nesk::icon::draw_icon(size), size, size);
            pngs.emplace_back(png.begin(), png.end());
        }
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "nesk_pack_icns: cannot read " << argv[i] << "\n";
            return 1;
        }
        pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    try {
        const std::vector<std::uint8_t> icns = nesk::assets::pack_icns(pngs);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(icns.data()), static_cast<std::streamsize>(icns.size()));
        if (!out) {
            std::cerr << "nesk_pack_icns: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const nesk::assets::IcnsError& e) {
        std::cerr << "nesk_pack_icns: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
