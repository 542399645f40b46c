// Thread facilities on macOS: the system's own non-portable pthread calls.
#include "shell/os/os_thread.hpp"

#include <pthread.h>

namespace nesk::os {

bool on_main_thread() { return pthread_main_np() != 0; }

// macOS names only the calling thread.
void set_thread_name(const char* name) { pthread_setname_np(name); }

std::optional<StackExtent> current_stack() {
    // The system reports the stack's top (its highest address) and its size; the guard page
    // below it is not reported, so the caller's own margin covers it.
    pthread_t self = pthread_self();
    const auto top = reinterpret_cast<std::uintptr_t>(pthread_get_stackaddr_np(self));
    const std::size_t size = pthread_get_stacksize_np(self);
    if (top == 0 || size == 0 || size > top) return std::nullopt;
    return StackExtent{top - size, 0};
}

}  // namespace nesk::os
