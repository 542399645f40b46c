// Builds the compiled-in context on a dedicated, named thread with an 8 MiB stack.
#pragma once

#include <functional>
#include <memory>

namespace nesk {

inline constexpr const char* kContextThreadName = "generated shell context creation";
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

// Runs `build` on the context thread and blocks until it ends, then hands its result over.
// A thread that cannot be created is fatal ("unable to create thread with 8MiB stack: ...");
// an exception thrown by `build` is fatal on the context thread with the exception's message
// as the report's message line. A thread that ends without a result makes the process exit
// with status 101 after one line on standard error.
template <typename T>
std::shared_ptr<const T> build_on_context_thread(std::function<T()> build);

namespace detail {
// Type-erased core of build_on_context_thread: `produce` returns an owning pointer or null.
std::shared_ptr<const void> run_context_thread(std::function<std::shared_ptr<const void>()> produce);
}  // namespace detail

template <typename T>
std::shared_ptr<const T> build_on_context_thread(std::function<T()> build) {
    auto erased = detail::run_context_thread(
        [build = std::move(build)]() -> std::shared_ptr<const void> { return std::make_shared<const T>(build()); });
    return std::static_pointer_cast<const T>(erased);
}

}  // namespace nesk
