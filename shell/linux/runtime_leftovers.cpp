#include "shell/linux/runtime_leftovers.hpp"

#include <algorithm>
#include <system_error>

#include "base/ascii.hpp"

namespace nesk {
namespace {

namespace fs = std::filesystem;

// A folder as it lies: a link to one is not followed, as the engine makes none.
bool folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::vector<std::string> instance_folders(const fs::path& runtime_folder, pid_t pid) {
    std::vector<std::string> found;
    const fs::path instances = runtime_folder / kEngineInstancesFolder;
    if (!folder(instances)) return found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(instances, error)) {
        std::string name = entry.path().filename().string();
        if (engine_instance_folder_of(name, pid)) found.push_back(std::move(name));
    }
    return found;
}

}  // namespace

bool engine_instance_folder_of(std::string_view name, pid_t pid) {
    if (pid <= 0) return false;
    const std::string prefix = "webkit-" + std::to_string(pid) + "-";
    if (!name.starts_with(prefix)) return false;
    const std::string_view number = name.substr(prefix.size());
    return !number.empty() && std::all_of(number.begin(), number.end(), ascii_is_digit);
}

RuntimeFolderNote note_runtime_folder(const fs::path& runtime_folder, pid_t pid) {
    RuntimeFolderNote note{runtime_folder, pid, false, {}};
    if (runtime_folder.empty()) return note;
    std::error_code error;
    note.instances_folder_made =
        fs::symlink_status(runtime_folder / kEngineInstancesFolder, error).type() == fs::file_type::not_found;
    note.instance_folders_found = instance_folders(runtime_folder, pid);
    return note;
}

void remove_engine_leftovers(const RuntimeFolderNote& note) {
    if (note.runtime_folder.empty()) return;
    const fs::path instances = note.runtime_folder / kEngineInstancesFolder;
    std::error_code error;
    for (const std::string& name : instance_folders(note.runtime_folder, note.pid)) {
        const auto& before = note.instance_folders_found;
        if (std::find(before.begin(), before.end(), name) == before.end()) fs::remove_all(instances / name, error);
    }
    // fs::remove takes a folder only when it is empty.
    if (note.instances_folder_made && folder(instances)) fs::remove(instances, error);
}

}  // namespace nesk
