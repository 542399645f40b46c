// A cookie store the engine cannot open is set aside beside itself, never deleted, so that the
// engine makes a new one: left in place, it is refused on every run and no cookie is ever kept
// again, which signs the user out at every start.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nesk {

// What SQLite keeps beside a database file, named by the file's path and these endings: the
// rollback journal, and the write-ahead log with its shared-memory index.
inline constexpr std::array<std::string_view, 3> kSqliteCompanionEndings = {"-journal", "-wal", "-shm"};

// The name `store` is set aside under: beside it, ".unreadable-" and `date` (YYYY-MM-DD) added,
// then "-2", "-3", ... while that name or one of its companions' names is `taken`.
std::filesystem::path set_aside_name(const std::filesystem::path& store, std::string_view date,
                                     const std::function<bool(const std::filesystem::path&)>& taken);

// Moves `store`, which could not be opened for `reason`, and each of its companions that exists
// to the set-aside name of `date`, companions first (a journal left beside a new store would be
// played into it), and never over an existing file. The line for standard error: where the store
// went, or why it could not be moved.
std::string set_aside_cookie_store(const std::filesystem::path& store, std::string_view reason, std::string_view date);

}  // namespace nesk
