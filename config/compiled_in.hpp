// The values this program carries about itself, and the configuration built from them.
#pragma once

#include <string_view>

#include "config/app_identity.hpp"
#include "config/shell_config.hpp"

namespace nesk {

inline constexpr std::string_view kProductName = "NESK";
inline constexpr std::string_view kVersionText = "0.1.0";
// Names the application's own data folders: it must never change between releases.
inline constexpr std::string_view kIdentifier = "chat.nesk-messenger.nesk";
inline constexpr std::string_view kDescription = "NESK - E2EE messenger";
inline constexpr std::string_view kPackageName = "nesk";
inline constexpr std::string_view kAuthors = "";

static_assert(kIdentifier.size() == 24);

// The one window: every key at its default except url, title, size, minimum size and title bar.
WindowSpec compiled_window_spec(WindowUrl url);

BuildInputs compiled_build_inputs();
PackagingSettings compiled_packaging();

struct CompiledConfig {
    ShellConfig config;
    AppIdentity identity;
};

// Builds configuration and identity in start-up order: names and identifier, the window URL,
// the window, build inputs, packaging, then the version numbers. Throws ContextBuildError when
// the compiled-in URL or version text does not parse.
CompiledConfig build_compiled_config(std::string_view web_origin);

}  // namespace nesk
