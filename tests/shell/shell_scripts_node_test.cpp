// Runs the shell's page scripts, as the shell renders them, under node against fakes of the engine.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdio>
#include <fstream>
#include <utility>
#include <unistd.h>

#include "shell/policy/app_badge.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/linux/ipc_relay.hpp"
#include "shell/policy/page_notifications.hpp"

namespace nesk {
namespace {

// The shell's event scripts for notification 1 of the document "DOCUMENT"; the harness puts in
// the page's own document key and number.
boost::json::object notification_events() {
    boost::json::object events;
    for (auto [name, event] :
         {std::pair{"show", PageNotificationEvent::Show}, std::pair{"click", PageNotificationEvent::Click},
          std::pair{"close", PageNotificationEvent::Close}, std::pair{"error", PageNotificationEvent::Error}})
        events[name] = notification_event_script(PageKey{"DOCUMENT", 1}, event);
    return events;
}

TEST(ShellScriptsInNode, RelayForwardingNotificationPermissionAndBadgeBehave) {
    // The web client as a deployment might write it: the scripts compare its origin.
    const std::string_view web = "https://App.Example:443/chat";
    const boost::json::object doc{
        {"ipc_relay", ipc_relay_script()},
        {"ipc_forward", ipc_forward_js()},
        {"settled_notification_permission", settled_notification_permission_script()},
        {"app_badge_relayed", *app_badge_script(web, relayed_send_js(kAppBadgeChannel))},
        {"app_badge_webkit", *app_badge_script(web, webkit_send_js(kAppBadgeChannel))},
        {"app_badge_relay", page_message_relay_script(kAppBadgeChannel)},
        {"notification_webkit",
         *notification_script(web, webkit_send_js(kNotificationChannel), NotificationPermission::Default)},
        {"notification_relayed",
         *notification_script(web, relayed_send_js(kNotificationChannel), NotificationPermission::Granted)},
        {"notification_relay", page_message_relay_script(kNotificationChannel)},
        {"notification_events", notification_events()},
        {"notification_granted", notification_permission_script(NotificationPermission::Granted, true)},
        {"notification_denied", notification_permission_script(NotificationPermission::Denied, false)}};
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
