#include "shell/ipc_relay.hpp"

#include "shell/script_sources.hpp"
#include "shell/script_template.hpp"

namespace nesk {

std::string ipc_relay_script() { return render_script(scripts::ipc_relay); }

std::string ipc_forward_js() {
    std::string text = render_script(scripts::ipc_forward);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace nesk
