// GTK calls NESK's handlers from C: each is connected through the toolkit guard
// (shell/app/toolkit_entry.hpp), so an exception from the core ends the run with NESK's own report
// instead of unwinding through GLib. `guarded<&Class::on_signal>` is a function with the
// handler's own signature that calls it inside the guard: it stands wherever the handler itself
// would be handed to GLib, GIO or WebKit (`G_CALLBACK(guarded<&Class::on_signal>)`).
#pragma once

#include <glib-object.h>

#include "shell/app/toolkit_entry.hpp"

namespace nesk::gtk {

template <auto Handler>
struct GuardedCallback;

template <class R, class... Args, R (*Handler)(Args...)>
struct GuardedCallback<Handler> {
    static R call(Args... args) noexcept {
        return from_toolkit([&]() -> R { return Handler(args...); });
    }
};

template <class R, class... Args, R (*Handler)(Args...) noexcept>
struct GuardedCallback<Handler> : GuardedCallback<static_cast<R (*)(Args...)>(Handler)> {};

template <auto Handler>
inline constexpr auto guarded = &GuardedCallback<Handler>::call;

}  // namespace nesk::gtk
