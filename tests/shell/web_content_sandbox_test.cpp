// Confinement of web content: the decision and its one line, and the environment that keeps
// the engine's writable folder inside the application's own cache folder.
#include "shell/linux/web_content_sandbox.hpp"

#include <gtest/gtest.h>

#include <set>

namespace nesk {
namespace {

using Kind = SandboxDecision::Kind;
using End = SandboxTrial::End;

SandboxProbe ready() {
    SandboxProbe p;
    p.bubblewrap_runnable = true;
    p.dbus_proxy_runnable = true;
    p.trial = SandboxTrial{End::Exited, 0, ""};
    return p;
}

bool contains(const std::optional<std::string>& text, std::string_view part) {
    return text && text->find(part) != std::string::npos;
}

TEST(WebContentSandbox, ConfinedWheneverTheMachineCanConfineEvenWhenUnconfinedIsAllowed) {
    EXPECT_EQ(decide_web_content_sandbox(ready()), (SandboxDecision{Kind::Confined, std::nullopt}));
    SandboxProbe allowed = ready();
    allowed.allow_unconfined = "1";
    EXPECT_EQ(decide_web_content_sandbox(allowed), (SandboxDecision{Kind::Confined, std::nullopt}));
    // Bubblewrap that starts and says something on the way is still a working sandbox.
    SandboxProbe chatty = ready();
    chatty.trial->output = "bwrap: note\n";
    EXPECT_EQ(decide_web_content_sandbox(chatty).kind, Kind::Confined);
}

TEST(WebContentSandbox, EachObstacleRefusesWithItsReasonAndTheWayOut) {
    struct Case {
        const char* name;
        SandboxProbe probe;
        const char* reason;
    };
    SandboxProbe no_bwrap = ready();
    no_bwrap.bubblewrap_runnable = false;
    no_bwrap.trial.reset();
    SandboxProbe no_proxy = ready();
    no_proxy.dbus_proxy_runnable = false;
    SandboxProbe no_userns = ready();
    no_userns.trial = SandboxTrial{End::Exited, 1,
                                   "\nbwrap: No permissions to creating new namespace, likely because the kernel does "
                                   "not allow non-privileged user namespaces.\nsecond line\n"};
    SandboxProbe silent = ready();
    silent.trial = SandboxTrial{End::Exited, 1, ""};
    SandboxProbe killed = ready();
    killed.trial = SandboxTrial{End::Signalled, 9, ""};
    SandboxProbe not_started = ready();
    not_started.trial = SandboxTrial{End::NotStarted, 0, "Failed to execute child process (Permission denied)"};
    SandboxProbe unobserved = ready();
    unobserved.trial = SandboxTrial{End::Unobserved, 0, ""};
    const Case cases[] = {
        {"no bwrap", no_bwrap, "bubblewrap is not installed (/usr/bin/bwrap)"},
        {"no proxy", no_proxy, "xdg-dbus-proxy is not installed (/usr/bin/xdg-dbus-proxy)"},
        {"no namespaces", no_userns,
         "bubblewrap cannot create a sandbox on this system (bwrap: No permissions to creating new namespace, "
         "likely because the kernel does not allow non-privileged user namespaces.)"},
        {"failed silently", silent, "(it ended with status 1)"},
        {"killed", killed, "(it was ended by signal 9)"},
        {"not started", not_started, "(Failed to execute child process (Permission denied))"},
        {"unobserved", unobserved, "(its end could not be observed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* value : {"", "0", "yes", "true", " 1", "11"}) {
            SCOPED_TRACE(value);
            SandboxProbe p = c.probe;
            p.allow_unconfined = value;
            EXPECT_EQ(decide_web_content_sandbox(p).kind, Kind::Refused);
        }
        SandboxDecision refused = decide_web_content_sandbox(c.probe);
        EXPECT_EQ(refused.kind, Kind::Refused);
        EXPECT_TRUE(contains(refused.message, "web content cannot be confined: ")) << *refused.message;
        EXPECT_TRUE(contains(refused.message, c.reason)) << *refused.message;
        EXPECT_TRUE(contains(refused.message, "set NESK_ALLOW_UNCONFINED=1 to run NESK without")) << *refused.message;
        EXPECT_FALSE(contains(refused.message, "\n"));

        SandboxProbe allowed = c.probe;
        allowed.allow_unconfined = "1";
        SandboxDecision warned = decide_web_content_sandbox(allowed);
        EXPECT_EQ(warned.kind, Kind::Unconfined);
        EXPECT_TRUE(contains(warned.message, "web content runs unconfined")) << *warned.message;
        EXPECT_TRUE(contains(warned.message, c.reason)) << *warned.message;
        EXPECT_TRUE(contains(warned.message, "NESK_ALLOW_UNCONFINED=1")) << *warned.message;
        EXPECT_FALSE(contains(warned.message, "\n"));
    }
}

TEST(WebContentSandbox, BubblewrapsWordsStayOneBoundedLine) {
    SandboxProbe p = ready();
    p.trial = SandboxTrial{End::Exited, 1, "bwrap:\tcan't\x1b[31m do\r\n"};
    EXPECT_TRUE(contains(decide_web_content_sandbox(p).message, "(bwrap: can't [31m do)"));

    // A long message is cut on a character boundary: "é" is two bytes and straddles the limit.
    p.trial->output = std::string(199, 'x') + "\xc3\xa9" + std::string(300, 'Q');
    std::string message = *decide_web_content_sandbox(p).message;
    EXPECT_NE(message.find("(" + std::string(199, 'x') + "...)"), std::string::npos) << message;
    EXPECT_EQ(message.find('Q'), std::string::npos);

    // Only blank lines: nothing said, so the way it ended is reported.
    p.trial->output = "\n \n\r\n";
    EXPECT_TRUE(contains(decide_web_content_sandbox(p).message, "(it ended with status 1)"));
}

TEST(WebContentSandbox, TheEnginesWritableFoldersAreInsideTheApplicationsCache) {
    const std::filesystem::path app_cache = "/home/u/.cache/chat.example.app";
    const std::filesystem::path folder = web_content_cache_folder(app_cache);
    EXPECT_EQ(folder.parent_path(), app_cache);

    auto env = web_content_environment(app_cache, [](std::string_view) { return false; });
    ASSERT_EQ(env.size(), 2u);
    std::set<std::string> names;
    for (const auto& [name, value] : env) {
        names.insert(name);
        // The engine opens the registry file's folder for writing; the shader cache must lie
        // within what it opens.
        std::filesystem::path opened =
            name == "GST_REGISTRY" ? std::filesystem::path(value).parent_path() : std::filesystem::path(value);
        EXPECT_EQ(opened, folder) << name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"GST_REGISTRY", "MESA_SHADER_CACHE_DIR"}));

    // What the user set is the user's.
    auto kept = web_content_environment(app_cache, [](std::string_view n) { return n == "GST_REGISTRY"; });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "MESA_SHADER_CACHE_DIR");
    EXPECT_TRUE(web_content_environment(app_cache, [](std::string_view) { return true; }).empty());
}

}  // namespace
}  // namespace nesk
