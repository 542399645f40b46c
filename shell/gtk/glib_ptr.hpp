// The one holder of GLib-style owned references: whatever path a function or constructor leaves
// by, the reference is released exactly once.
#pragma once

#include <glib-object.h>

#include <memory>

namespace nesk::gtk {

template <auto Release>
struct GlibRelease {
    template <typename T>
    void operator()(T* owned) const {
        Release(owned);
    }
};

// An owned reference released by `Release`: g_object_unref unless the type has its own
// (g_free, webkit_user_script_unref, ...).
template <typename T, auto Release = g_object_unref>
using GlibPtr = std::unique_ptr<T, GlibRelease<Release>>;

using GlibString = GlibPtr<gchar, g_free>;

}  // namespace nesk::gtk
