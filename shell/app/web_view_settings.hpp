// How a WindowSpec configures the web view it shows: which website data store it uses and the
// settings no configuration changes.
#pragma once

#include "config/window_spec.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nesk {

struct DataStoreChoice {
    enum class Kind {
        Persistent,     // the application's own store, kept between runs
        NonPersistent,  // memory only: incognito
        Identified,     // a persistent store of its own, named by the identifier
    };
    Kind kind = Kind::Persistent;
    std::optional<std::array<std::uint8_t, 16>> identifier;  // Identified only
    bool operator==(const DataStoreChoice&) const = default;
};

DataStoreChoice choose_data_store(const WindowSpec& spec);

// The canonical 8-4-4-4-12 lower-case text of a UUID.
std::string uuid_text(const std::array<std::uint8_t, 16>& bytes);

struct DataStoreDirectories {
    std::filesystem::path data;
    std::filesystem::path cache;
    std::filesystem::path cookies;  // the cookie database, inside `data`
    bool operator==(const DataStoreDirectories&) const = default;
};

// The folders of a persistent store: the user's data and cache folders, each followed by the
// application identifier and, for an identified store, the identifier's UUID text; cookies are
// kept on disk in the data folder, so a signed-in user stays signed in. Absent for a
// non-persistent store, or when the identifier could name anything but one folder.
std::optional<DataStoreDirectories> data_store_directories(const DataStoreChoice& choice,
                                                           const std::filesystem::path& user_data_dir,
                                                           const std::filesystem::path& user_cache_dir,
                                                           std::string_view app_identifier);

// The address the view loads first: a web or custom-scheme URL as written, a packaged page
// under shell://localhost/. Absent for "about:blank", which is not loaded at all.
std::optional<std::string> initial_load_url(const WindowUrl& url);

// Settings every web view gets, whatever its WindowSpec says.
struct FixedWebViewSettings {
    bool media_playback_requires_user_gesture = false;
    bool back_forward_gestures = false;
    bool tab_focuses_links = true;
    bool developer_extras = false;
    bool page_title_sets_window_title = false;
    bool picture_in_picture = true;
};
inline constexpr FixedWebViewSettings kFixedWebViewSettings{};

}  // namespace nesk
