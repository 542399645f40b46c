// Build step: packs PNG images into a macOS application icon (.icns).
//
//   nesk_pack_icns <output .icns> <image .png>...
//
// Each image goes under every icon type its size fills (see assets/icns.hpp).
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "assets/icns.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: nesk_pack_icns <output .icns> <image .png>...\n";
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> pngs;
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
