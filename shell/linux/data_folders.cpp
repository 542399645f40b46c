#include "shell/linux/data_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/linux/web_content_sandbox.hpp"

namespace nesk {
namespace {

std::string_view role_name(DataFolder::Role role) { return role == DataFolder::Role::Data ? "data" : "cache"; }

// Why `folder` cannot be used, or nothing when it is a folder this process may write to (made
// here if it was missing). Each component is looked at in turn so the reason names the one in
// the way, rather than the error of the last call.
std::optional<std::string> obstacle(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : folder) {
        prefix /= part;
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return prefix.string() + " is a file, not a folder";
            continue;
        }
        if (errno != ENOENT) return "cannot look at " + prefix.string() + ": " + std::strerror(errno);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + prefix.string() + ": " + std::strerror(errno);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot write in it: " + std::string(std::strerror(errno));
    return std::nullopt;
}

}  // namespace

std::vector<DataFolder> web_data_folders(const DataStoreChoice& choice, const std::filesystem::path& user_data_dir,
                                         const std::filesystem::path& user_cache_dir, std::string_view app_identifier) {
    const auto own = data_store_directories({DataStoreChoice::Kind::Persistent, std::nullopt}, user_data_dir,
                                            user_cache_dir, app_identifier);
    if (!own) return {};
    std::vector<DataFolder> folders;
    if (auto store = data_store_directories(choice, user_data_dir, user_cache_dir, app_identifier)) {
        folders.push_back({DataFolder::Role::Data, store->data});
        folders.push_back({DataFolder::Role::Cache, store->cache});
    }
    folders.push_back({DataFolder::Role::Cache, web_content_cache_folder(own->cache)});
    return folders;
}

Result<void> prepare_data_folders(const std::vector<DataFolder>& folders) {
    for (const DataFolder& folder : folders) {
        if (auto why = obstacle(folder.path))
            return Result<void>::refused("NESK cannot use its " + std::string(role_name(folder.role)) + " folder " +
                                         folder.path.string() + ": " + *why);
    }
    return {};
}

}  // namespace nesk
