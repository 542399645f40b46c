// The three forms of a window's URL: a web address, a packaged page, or a custom-scheme address.
#pragma once

#include <string>
#include <utility>

namespace nesk {

struct WindowUrl {
    enum class Kind {
        External,      // "https" or "http" URL, loaded as is
        Packaged,      // relative path served from the asset table
        CustomScheme,  // URL of any other scheme
    };

    Kind kind = Kind::Packaged;
    std::string text = "index.html";

    static WindowUrl external(std::string url) { return {Kind::External, std::move(url)}; }
    static WindowUrl packaged(std::string path) { return {Kind::Packaged, std::move(path)}; }
    static WindowUrl custom_scheme(std::string url) { return {Kind::CustomScheme, std::move(url)}; }

    bool operator==(const WindowUrl&) const = default;
};

}  // namespace nesk
