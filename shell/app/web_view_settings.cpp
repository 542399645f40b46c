#include "shell/app/web_view_settings.hpp"

#include "access/request_origin.hpp"

namespace nesk {

DataStoreChoice choose_data_store(const WindowSpec& spec) {
    if (spec.incognito) return {DataStoreChoice::Kind::NonPersistent, std::nullopt};
    if (spec.dataStoreIdentifier) return {DataStoreChoice::Kind::Identified, spec.dataStoreIdentifier};
    return {DataStoreChoice::Kind::Persistent, std::nullopt};
}

std::optional<std::string> initial_load_url(const WindowUrl& url) {
    std::string text;
    if (url.kind == WindowUrl::Kind::Packaged) {
        std::string_view path = url.text;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        text = std::string(access::kPackagedPagesBase) + "/" + std::string(path);
    } else {
        text = url.text;
    }
    if (text == "about:blank") return std::nullopt;
    return text;
}

std::string uuid_text(const std::array<std::uint8_t, 16>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
    return out;
}

std::optional<DataStoreDirectories> data_store_directories(const DataStoreChoice& choice,
                                                           const std::filesystem::path& user_data_dir,
                                                           const std::filesystem::path& user_cache_dir,
                                                           std::string_view app_identifier) {
    if (choice.kind == DataStoreChoice::Kind::NonPersistent) return std::nullopt;
    // The identifier is compiled in, but it becomes a folder name: never let it climb out of
    // the user's folders or reach into a sub-folder.
    if (app_identifier.empty() || app_identifier == "." || app_identifier == ".." ||
        app_identifier.find('/') != std::string_view::npos || app_identifier.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    DataStoreDirectories dirs{user_data_dir / app_identifier, user_cache_dir / app_identifier, {}};
    if (choice.kind == DataStoreChoice::Kind::Identified && choice.identifier) {
        const std::string sub = uuid_text(*choice.identifier);
        dirs.data /= sub;
        dirs.cache /= sub;
    }
    dirs.cookies = dirs.data / "cookies.sqlite";
    return dirs;
}

}  // namespace nesk
