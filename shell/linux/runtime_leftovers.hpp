// What the engine leaves in the user's runtime folder (XDG_RUNTIME_DIR) and what of it NESK
// removes when it ends. For each process it confines, the engine's sandbox writes a folder
// ".flatpak/webkit-<pid>-<n>" describing it (bwrapinfo.json), where <pid> is the process id of
// the program that asked for the process, and it makes ".flatpak" when it is missing. It removes
// none of them, so they pile up run after run. Other programs keep files there too, the same
// engine in another program among them: only what is NESK's own goes, and the shared folder only
// when this run made it and it is empty.
//
// (The engine's message-bus proxies keep their sockets in a folder "webkitgtk" beside it; each
// proxy removes its own as it ends, which is after NESK has gone, so that folder, shared with the
// engine in every other program, stays, empty.)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace nesk {

// The folder of the engine's instance folders, in the runtime folder.
inline constexpr std::string_view kEngineInstancesFolder = ".flatpak";

// True when `name` (an entry of kEngineInstancesFolder) is a folder the engine made for a process
// that the program with process id `pid` asked for.
bool engine_instance_folder_of(std::string_view name, pid_t pid);

// The runtime folder as NESK found it, before the engine started anything.
struct RuntimeFolderNote {
    std::filesystem::path runtime_folder;
    pid_t pid = 0;                                    // NESK's process id
    bool instances_folder_made = false;               // kEngineInstancesFolder was missing
    std::vector<std::string> instance_folders_found;  // of `pid`, left by an earlier program with that id
};

RuntimeFolderNote note_runtime_folder(const std::filesystem::path& runtime_folder, pid_t pid);

// Removes, once the engine's processes have ended, the instance folders made for this run's
// processes, and kEngineInstancesFolder when this run made it and nothing else is left in it. A
// file that cannot be removed is left as it is: nothing here stops NESK from ending.
void remove_engine_leftovers(const RuntimeFolderNote& note);

}  // namespace nesk
