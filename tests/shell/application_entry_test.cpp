// The configured windows are created in order, only those marked for creation, and a window
// that cannot be created ends the program with the start-up failure report.
#include "shell/app/application_entry.hpp"
#include "shell/app/fatal.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace nesk {
namespace {

ShellConfig config_with(std::initializer_list<std::pair<const char*, bool>> windows) {
    ShellConfig config;
    for (auto [label, create] : windows) {
        WindowSpec spec;
        spec.label = label;
        spec.create = create;
        config.windowSpecs.push_back(spec);
    }
    return config;
}

TEST(ApplicationEntry, CreatesTheConfiguredWindowsInOrder) {
    std::vector<std::string> created;
    create_configured_windows(config_with({{"main", true}, {"later", false}, {"second", true}}),
                              [&](const WindowSpec& spec) { created.push_back(spec.label); });
    EXPECT_EQ(created, (std::vector<std::string>{"main", "second"}));
}

TEST(ApplicationEntryDeathTest, AWindowThatCannotBeCreatedIsFatal) {
    EXPECT_DEATH(
        create_configured_windows(config_with({{"main", true}}),
                                  [](const WindowSpec&) { throw std::runtime_error("Couldn't create the window"); }),
        "Failed to setup app: Couldn't create the window");
}

TEST(ApplicationEntryDeathTest, AFailureWhileRunningIsReportedAsSuch) {
    EXPECT_EXIT(fail_run("menu failed"), ::testing::KilledBySignal(SIGABRT),
                "fatal error on thread 'main':\nerror while running NESK: menu failed\n");
}

}  // namespace
}  // namespace nesk
