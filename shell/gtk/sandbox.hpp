// Confinement of the engine's web content processes on Linux: this adapter probes the machine,
// asks the core what to do (shell/linux/web_content_sandbox.hpp) and applies the answer to every web
// context before it starts a process.
#pragma once

#include <string_view>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _WebKitWebContext WebKitWebContext;

namespace nesk::gtk {

// Sets the environment that web content processes inherit and starts the trial confinement in
// the background, so that its cost overlaps the toolkit's start. Main thread, before other
// threads run (it changes the environment). Later calls do nothing.
void begin_web_content_sandbox(std::string_view app_identifier);

// Turns the sandbox on for `context`, which has not started a process yet. The first call waits
// for the trial and decides (begun here if it was not begun): running unconfined because the
// user allowed it writes one warning line on standard error; refusing throws std::runtime_error
// with the reason and the way out, for this and every later call. Main thread only.
void confine_web_context(WebKitWebContext* context, std::string_view app_identifier);

// Starting a confined web process waits, on the main thread, for the address of the desktop's
// accessibility bus, which the engine passes through to web content; when the session has not
// started that bus yet, the bus daemon starts it first. This asks for the address now, without
// waiting for the answer, so that the start overlaps building the window. Null does nothing.
void wake_accessibility_bus(GDBusConnection* session_bus);

}  // namespace nesk::gtk
