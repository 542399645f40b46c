// Build step: the macOS bundle's Info.plist, filled from the compiled-in configuration.
//
//   nesk_fill_bundle_info <template> <output> <executable name> <icon file name>
//
// The executable and icon names are the build's (they name files in the bundle); everything
// else comes from the same compiled-in values the running program carries.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "config/build_values.hpp"
#include "config/bundle_info.hpp"
#include "config/compiled_in.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: nesk_fill_bundle_info <template> <output> <executable name> <icon file name>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "nesk_fill_bundle_info: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const nesk::CompiledConfig compiled = nesk::build_compiled_config(nesk::kWebOrigin);
        const nesk::BundleInfo info = nesk::bundle_info(compiled.identity, compiled.config.packaging);
        const std::string filled =
            nesk::fill_bundle_template(text, nesk::bundle_template_values(info, argv[3], argv[4]));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << filled;
        if (!out) {
            std::cerr << "nesk_fill_bundle_info: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "nesk_fill_bundle_info: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
