#include "config/desktop_identity.hpp"

namespace nesk {

DesktopIdentity desktop_identity(const AppIdentity& identity) {
    DesktopIdentity d;
    d.program_name = identity.identifier;
    // The toolkit would capitalise the first letter of the program name for the class; the
    // class is given explicitly so instance, class and entry name are one and the same text.
    d.window_class = identity.identifier;
    d.application_id = identity.identifier;
    d.desktop_file = identity.identifier + ".desktop";
    d.icon_name = identity.identifier;
    d.display_name = identity.name;
    return d;
}

}  // namespace nesk
