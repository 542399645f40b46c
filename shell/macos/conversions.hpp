// Objective-C++ helpers shared by the macOS adapter: texts between std::string and NSString, and
// the guard every AppKit or WebKit callback runs the core under.
#pragma once

#import <Foundation/Foundation.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "shell/app/fatal.hpp"

namespace nesk::macos {

// Never nil: bytes that are not UTF-8 are read with U+FFFD in their place.
inline NSString* ns_string(std::string_view text) {
    NSString* s = [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
    if (s) return s;
    const std::string repaired = utf8_lossy(text);
    s = [[NSString alloc] initWithBytes:repaired.data() length:repaired.size() encoding:NSUTF8StringEncoding];
    return s ? s : @"";
}

inline std::string std_string(NSString* text) {
    if (!text) return {};
    const char* utf8 = text.UTF8String;
    return utf8 ? std::string(utf8) : std::string();
}

inline std::optional<std::string> optional_string(NSString* text) {
    if (!text) return std::nullopt;
    return std_string(text);
}

}  // namespace nesk::macos
