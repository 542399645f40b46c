// The texts that describe NESK to a Linux desktop and to Debian's package tools: one place for
// the launcher entry, the AppStream metainfo and the .deb's control fields.
#pragma once

#include <string_view>

namespace nesk {

struct LinuxPackageInfo {
    std::string_view maintainer;  // "Name <address>"
    std::string_view section;     // Debian archive section
    std::string_view homepage;
    std::string_view developer;         // who makes NESK, as shown in software centres
    std::string_view generic_name;      // the launcher's kind of application
    std::string_view categories;        // freedesktop menu categories, ";"-terminated
    std::string_view keywords;          // launcher search words, ";"-terminated
    std::string_view long_description;  // one paragraph, plain text
    std::string_view metadata_license;  // licence of the metainfo file itself (SPDX)
    // Packages the engine needs at run time that no linked library names: the spell-checking
    // dictionaries (enchant loads them by file), the sandbox's helpers, the media decoders.
    std::string_view runtime_depends;
    // What adds to the media a page can use, without which NESK still does its work.
    std::string_view runtime_recommends;
};

inline constexpr LinuxPackageInfo kLinuxPackage{
    .maintainer = "NESK developers <desktop@nesk-messenger.chat>",
    .section = "net",
    .homepage = "https://nesk-messenger.chat/",
    .developer = "NESK",
    .generic_name = "Messenger",
    .categories = "Network;InstantMessaging;Chat;",
    .keywords = "messenger;chat;encrypted;e2ee;",
    .long_description =
        "NESK is an end-to-end-encrypted messenger. This is its desktop application: the NESK web "
        "client in a window of its own, with desktop notifications for new messages and spell "
        "checking while typing. Messages, keys and sign-in stay in the application's own data "
        "store between runs.",
    .metadata_license = "FSFAP",
    // Loaded or run by file, so the binary's libraries do not name them: spelling, the web
    // content sandbox, without which NESK refuses to run, and the engine's H.264 and AAC
    // decoders (GStreamer's libav plugins). The engine only recommends those, and a system
    // installed without recommended packages then plays none of the videos and voice notes
    // phones send (canPlayType answers "" for them): for a messenger that is a broken
    // program, not a missing extra, so NESK depends on them.
    .runtime_depends =
        "libenchant-2-2, hunspell-en-us | hunspell-dictionary, bubblewrap, xdg-dbus-proxy, gstreamer1.0-libav",
    // GStreamer's "bad" plugins give the engine a working MediaRecorder (AAC in MP4) and AV1.
    // Only recommended: every format a messenger's clients send plays without them (the
    // end-to-end formats test passes without them), a page records voice with WebCodecs'
    // Opus encoder where MediaRecorder is missing, and the package brings many libraries a
    // minimal system may not want.
    .runtime_recommends = "gstreamer1.0-plugins-bad",
};

}  // namespace nesk
