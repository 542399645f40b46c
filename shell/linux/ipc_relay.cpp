#include "shell/linux/ipc_relay.hpp"

#include "base/script_template.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

std::string ipc_relay_script() { return render_script(scripts::ipc_relay); }

std::string ipc_forward_js() { return ScriptTemplate::expression(scripts::ipc_forward).render(); }

}  // namespace nesk
