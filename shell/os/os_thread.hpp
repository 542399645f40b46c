// The thread facilities whose system calls differ between Linux and macOS. Each system has its
// own source file under shell/os/, and the build compiles the one for its target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nesk::os {

bool on_main_thread();

// Names the calling thread for debuggers and process listings; the kernel keeps at most
// 15 bytes of it on Linux.
void set_thread_name(const char* name);

// Where the calling thread's stack ends: its lowest usable address and the size of the guard
// area the system keeps below it. Absent when the system does not say.
struct StackExtent {
    std::uintptr_t lowest = 0;
    std::size_t guard_size = 0;
};
std::optional<StackExtent> current_stack();

}  // namespace nesk::os
