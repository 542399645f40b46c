#include "shell/app/fatal.hpp"

#include <pthread.h>
#include <unistd.h>

#include "shell/os/os_thread.hpp"

#include <cstdlib>

namespace nesk {
namespace {

// One write(2) per report so concurrent reports do not interleave mid-line, and so nothing
// allocates or locks stdio on the way down.
void write_all(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

thread_local std::string t_thread_name;

}  // namespace

void set_current_thread_name(std::string name) {
    std::string kernel_name = name.substr(0, 15);
    os::set_thread_name(kernel_name.c_str());
    t_thread_name = std::move(name);
}

bool on_main_thread() { return os::on_main_thread(); }

std::string current_thread_name() {
    if (!t_thread_name.empty()) return t_thread_name;
    if (on_main_thread()) return "main";
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "<unnamed>";
    return name;
}

void fatal(std::string_view message_line) {
    std::string report = "fatal error on thread '" + current_thread_name() + "':\n";
    report.append(message_line);
    report += '\n';
    write_all(report);
    std::abort();
}

void fail_run(std::string_view reason) { fatal("error while running NESK: " + std::string(reason)); }

void assert_main_thread(std::string_view what) {
    if (!on_main_thread()) fatal(std::string(what) + " can only be used on the main thread");
}

}  // namespace nesk
