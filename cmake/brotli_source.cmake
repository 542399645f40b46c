# Brotli for the macOS build, compiled into NESK from its released source (pinned by its
# SHA-256) with the build's own compiler and deployment target.
#
# Why not Homebrew's: Homebrew builds its libraries for the macOS of the machine that built the
# bottle (macOS 14 on the CI runner), installs them read-only, and links them by absolute
# /opt/homebrew paths. Shipping one means copying it into NESK.app, rewriting its references and
# signing it again, and it still may not load on the macOS 11 that Info.plist promises. With
# Brotli and Boost compiled in, NESK.app carries only NESK's own code and loads nothing but the
# system's libraries; shell/macos/bundle/check_bundle.sh refuses a bundle that would.
include(FetchContent)
FetchContent_Declare(brotli
  URL https://github.com/google/brotli/archive/refs/tags/v1.1.0.tar.gz
  URL_HASH SHA256=e720a6ca29428b803f4ad165371771f5398faba397edf6778837a18599ea13ff
  # A folder without a CMakeLists.txt: the source is only unpacked; Brotli's own build (its
  # shared libraries, install rules and tests) is not added to NESK's.
  SOURCE_SUBDIR c/include)
FetchContent_MakeAvailable(brotli)

# Brotli's C files as its release lays them out: the shared tables, the decoder, the encoder.
file(GLOB nesk_brotli_sources
  ${brotli_SOURCE_DIR}/c/common/*.c
  ${brotli_SOURCE_DIR}/c/dec/*.c
  ${brotli_SOURCE_DIR}/c/enc/*.c)
if(NOT nesk_brotli_sources)
  message(FATAL_ERROR "No Brotli sources under ${brotli_SOURCE_DIR}/c")
endif()
add_library(nesk_brotli STATIC ${nesk_brotli_sources})
target_include_directories(nesk_brotli SYSTEM PUBLIC ${brotli_SOURCE_DIR}/c/include)
