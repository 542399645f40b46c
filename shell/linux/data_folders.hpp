// The folders the engine keeps a window's web data in, made ready before the engine starts: an
// engine handed a folder it cannot create aborts deep inside its own start, after a screenful of
// warnings and without a word the user can act on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "shell/app/web_view_settings.hpp"

namespace nesk {

struct DataFolder {
    enum class Role { Data, Cache };
    Role role = Role::Data;
    std::filesystem::path path;
    bool operator==(const DataFolder&) const = default;
};

// What a window's web view writes to, in the order it is checked: its store's data and cache
// folders (none for a store kept in memory) and the folder in the application's own cache folder
// that confined web content writes to. Empty when the identifier cannot name a folder, which the
// data store refuses on its own.
std::vector<DataFolder> web_data_folders(const DataStoreChoice& choice, const std::filesystem::path& user_data_dir,
                                         const std::filesystem::path& user_cache_dir, std::string_view app_identifier);

// Makes each folder, with any missing parents (mode 0700), and checks that this process may
// create files in it. Refused with one line naming the first folder that is not usable and why,
// for the start-up failure report.
Result<void> prepare_data_folders(const std::vector<DataFolder>& folders);

}  // namespace nesk
