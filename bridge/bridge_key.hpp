// The per-run secret every bridge request must carry: 16 random bytes as 20 Z85 characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nesk::bridge {

// Z85 text of `bytes`; the length must be a multiple of 4 (each 4-byte group, read big-endian,
// becomes five base-85 digits, most significant first).
std::string z85_encode(std::span<const std::uint8_t> bytes);

class BridgeKey {
public:
    static constexpr std::size_t kByteLength = 16;
    static constexpr std::size_t kTextLength = 20;

    // A fresh key from the OS entropy source; throws std::system_error with the OS error.
    static BridgeKey generate();
    // A key from known bytes (tests, benchmarks).
    static BridgeKey from_bytes(std::span<const std::uint8_t, kByteLength> bytes);

    BridgeKey(const BridgeKey&) = default;
    BridgeKey& operator=(const BridgeKey&) = default;
    ~BridgeKey();

    // The key text, for placing in the page scripts only; never log it.
    std::string_view text() const { return {text_.data(), text_.size()}; }

    // Compares in time independent of where `candidate` differs.
    bool matches(std::string_view candidate) const;

private:
    BridgeKey() = default;
    std::array<char, kTextLength> text_{};
};

}  // namespace nesk::bridge
