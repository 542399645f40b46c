// Builds the compiled-in AppContext once at start-up.
#pragma once

#include "config/app_context.hpp"

namespace nesk {

// Throws ContextBuildError (what() is the fatal report's message line) when a compiled-in
// value does not parse. The asset table must outlive the context.
AppContext build_app_context(const assets::AssetTable& assets);

}  // namespace nesk
