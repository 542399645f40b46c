// expect: 'to_chars' is unavailable
// A library facility that the system's C++ library lacks on macOS 11: floating-point to_chars
// arrived with macOS 13.3.
#include <charconv>

int digits_of(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return static_cast<int>(result.ptr - text);
}
