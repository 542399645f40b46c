/*
 * Creates the key from OS entropy, stores it as Z85 text and checks candidates against that text.
 * Generation fills 16 raw bytes, encodes them and wipes the temporary buffers, leaving the key
 * object to hold the text. Each copy of a key wipes its own text on destruction.
 */
#include "bridge/bridge_key.hpp"

#include <cerrno>
#include <stdexcept>
#include <system_error>

// getentropy: <sys/random.h> on macOS, also there on glibc.
#include <sys/types.h>
#include <sys/random.h>
#include <unistd.h>

#include <string.h>

namespace nesk::bridge {

namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kZ85Alphabet.size() == 85);

// getentropy refuses requests above 256 bytes.
constexpr std::size_t kMaxEntropyRequest = 256;

// Fills `out` in pieces: 600 bytes would take calls of 256, 256 and 88, while a 16-byte key takes
// one.
void fill_random(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        std::size_t n = out.size() < kMaxEntropyRequest ? out.size() : kMaxEntropyRequest;
        if (::getentropy(out.data(), n) != 0) {
            throw std::system_error(errno, std::generic_category(), "getentropy");
        }
        out = out.subspan(n);
    }
}

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) throw std::invalid_argument("z85: length is not a multiple of 4");
    std::string out;
    out.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        char digits[5];
        // The remainder gives the least significant digit first, so the group is filled from its
        // end. Bytes 0, 0, 1, 0 make 256 = 3 * 85 + 1 and encode as "00031". Five digits always
        // suffice, since 85^5 exceeds 2^32.
        for (int d = 4; d >= 0; --d) {
            digits[d] = kZ85Alphabet[value % 85];
            value /= 85;
        }
        out.append(digits, 5);
    }
    return out;
}

BridgeKey BridgeKey::generate() {
    std::array<std::uint8_t, kByteLength> bytes{};
    fill_random(bytes);
    BridgeKey key = from_bytes(bytes);
    ::explicit_bzero(bytes.data(), bytes.size());
    return key;
}

BridgeKey BridgeKey::from_bytes(std::span<const std::uint8_t, kByteLength> bytes) {
    BridgeKey key;
    std::string text = z85_encode(bytes);
    // Fits exactly: 16 bytes are four groups of five characters, the 20 that `text_` holds.
    std::copy(text.begin(), text.end(), key.text_.begin());
    ::explicit_bzero(text.data(), text.size());
    return key;
}

BridgeKey::~BridgeKey() { ::explicit_bzero(text_.data(), text_.size()); }

bool BridgeKey::matches(std::string_view candidate) const {
    // Always walk the whole key; a short candidate reads as zero bytes past its end, so the
    // loop's timing depends only on the key length, never on the position of a difference.
    volatile unsigned char diff = candidate.size() == kTextLength ? 0 : 1;
    const std::size_t n = candidate.size();
    for (std::size_t i = 0; i < kTextLength; ++i) {
        unsigned char c = i < n ? static_cast<unsigned char>(candidate[i]) : 0;
        // Differences are only ORed in, so a mismatch is never cleared by later equal characters.
        // A longer candidate is already marked by its length, and its extra characters are not
        // read.
        diff = diff | (c ^ static_cast<unsigned char>(text_[i]));
    }
    return diff == 0;
}

}  // namespace nesk::bridge
