// Arbitrary bytes as a window definition: the reader must answer with a spec or an error text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/window_spec_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nesk::WindowSpecResult result = nesk::parse_window_spec(text);
    if (result.value.has_value() == !result.error.empty()) std::abort();
    return 0;
}
