// Spell checking in the page's editable fields, with the user's languages.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace nesk::gtk {

// Turns spell checking on for every view of `context` with the locale's languages that have a
// dictionary, or English when none has.
void enable_spelling(WebKitWebContext* context);

}  // namespace nesk::gtk
