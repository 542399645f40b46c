// Thread facilities on Linux (glibc).
#include "shell/os/os_thread.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nesk::os {

bool on_main_thread() { return ::syscall(SYS_gettid) == ::getpid(); }

void set_thread_name(const char* name) { pthread_setname_np(pthread_self(), name); }

std::optional<StackExtent> current_stack() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::nullopt;
    void* stack_addr = nullptr;
    std::size_t stack_size = 0;
    std::size_t guard_size = 0;
    pthread_attr_getstack(&attr, &stack_addr, &stack_size);
    pthread_attr_getguardsize(&attr, &guard_size);
    pthread_attr_destroy(&attr);
    return StackExtent{reinterpret_cast<std::uintptr_t>(stack_addr), guard_size};
}

}  // namespace nesk::os
