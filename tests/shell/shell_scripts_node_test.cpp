// Runs the shell's page scripts, as the shell renders them, under node against fakes of the engine.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "shell/policy/app_badge.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/linux/ipc_relay.hpp"

namespace nesk {
namespace {

TEST(ShellScriptsInNode, RelayForwardingNotificationPermissionAndBadgeBehave) {
    // The web client as a deployment might write it: the scripts compare its origin.
    const std::string_view web = "https://App.Example:443/chat";
    const boost::json::object doc{{"ipc_relay", ipc_relay_script()},
                                  {"ipc_forward", ipc_forward_js()},
                                  {"settled_notification_permission", settled_notification_permission_script()},
                                  {"app_badge_relayed", *app_badge_script(web, relayed_app_badge_send_js())},
                                  {"app_badge_webkit", *app_badge_script(web, webkit_app_badge_send_js())},
                                  {"app_badge_relay", page_message_relay_script(kAppBadgeChannel)}};
    char path[] = "/tmp/nesk_shell_scriptsXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(path) << boost::json::serialize(doc);

    const std::string command = std::string(NESK_NODE_EXECUTABLE) + " " + NESK_SHELL_HARNESS + " " + path + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    std::remove(path);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "ok\n");
}

}  // namespace
}  // namespace nesk
