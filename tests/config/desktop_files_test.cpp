/*
 * Checks the Linux texts generated from an AppIdentity and kLinuxPackage: the desktop entry, the
 * metainfo XML and the CPack settings. The first test feeds in the compiled-in identity and
 * follows the identifier through the window class, icon and launcher names. The others use made-up
 * identities to reach the escaping and summary rules. Desktop entries are read back through
 * entry_keys, while the other two formats are searched for exact fragments.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "config/build_values.hpp"
#include "config/compiled_in.hpp"
#include "config/desktop_files.hpp"
#include "config/desktop_identity.hpp"

namespace nesk {
namespace {

// Splits a desktop entry into its keys. It expects the group header on the first line and a
// key=value pair on every later one, so a blank line, a comment or a second group is reported as a
// failure.
std::map<std::string, std::string> entry_keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        // emplace refuses a key that is already there, which is how a repeat shows up. A line
        // without '=' lands here whole as both key and value, because npos + 1 wraps to 0.
        EXPECT_TRUE(keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second) << "repeated: " << line;
    }
    return keys;
}

TEST(DesktopIdentity, WindowLauncherAndBusShareTheIdentifier) {
    const AppIdentity identity = build_compiled_config(kWebOrigin).identity;
    const DesktopIdentity d = desktop_identity(identity);
    EXPECT_EQ(d.program_name, "chat.nesk-messenger.nesk");
    EXPECT_EQ(d.window_class, d.program_name);
    EXPECT_EQ(d.application_id, d.program_name);
    EXPECT_EQ(d.icon_name, d.program_name);
    EXPECT_EQ(d.desktop_file, "chat.nesk-messenger.nesk.desktop");
    EXPECT_EQ(d.display_name, "NESK");

    const auto keys = entry_keys(desktop_entry_text(identity, kLinuxPackage));
    EXPECT_EQ(keys.at("StartupWMClass"), d.window_class) << "the dock matches the window by its class";
    EXPECT_EQ(keys.at("Icon"), d.icon_name);
    EXPECT_EQ(keys.at("Name"), "NESK");
    EXPECT_EQ(keys.at("Comment"), "NESK - E2EE messenger");
    EXPECT_EQ(keys.at("Exec"), "nesk") << "the installed program, which takes no arguments";
    EXPECT_EQ(keys.at("Type"), "Application");
    // In a desktop entry, a list value such as Categories ends with a semicolon, even after its
    // last item.
    EXPECT_EQ(keys.at("Categories").back(), ';');

    const std::string meta = metainfo_text(identity, kLinuxPackage);
    EXPECT_NE(meta.find("<id>chat.nesk-messenger.nesk</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">chat.nesk-messenger.nesk.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(meta.find("<summary>E2EE messenger</summary>"), std::string::npos);
    EXPECT_NE(meta.find("<binary>nesk</binary>"), std::string::npos);
}

TEST(DesktopFiles, TextsAreEscapedForEachFormat) {
    AppIdentity identity;
    identity.name = "A&B <x>";
    identity.identifier = "org.example.ab";
    identity.description = "line\\one\nline \"two\" ${HOME}";
    identity.packageName = "ab";
    identity.version = "1.2.3";

    const auto keys = entry_keys(desktop_entry_text(identity, kLinuxPackage));
    // The backslash is doubled and the line break becomes the two characters \n. Quotes and
    // ${HOME} stay as they are, since they mean nothing special in this format.
    EXPECT_EQ(keys.at("Comment"), "line\\\\one\\nline \"two\" ${HOME}") << "a value never spans lines";

    const std::string meta = metainfo_text(identity, kLinuxPackage);
    EXPECT_NE(meta.find("<name>A&amp;B &lt;x&gt;</name>"), std::string::npos) << meta;

    const std::string cpack = cpack_settings_text(identity, kLinuxPackage);
    // CMake reads this as a quoted argument, so quotes need a backslash too. The dollar sign is
    // escaped because CMake would otherwise replace ${HOME} with the value of a variable.
    EXPECT_NE(cpack.find("set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"line\\\\one\\nline \\\"two\\\" \\${HOME}\")"),
              std::string::npos)
        << cpack;
    EXPECT_NE(cpack.find("set(CPACK_PACKAGE_NAME \"ab\")"), std::string::npos);
    EXPECT_NE(cpack.find("set(CPACK_PACKAGE_VERSION \"1.2.3\")"), std::string::npos);
    EXPECT_NE(cpack.find("set(CPACK_DEBIAN_PACKAGE_DEPENDS \"" + std::string(kLinuxPackage.runtime_depends) + "\")"),
              std::string::npos);
}

TEST(DesktopFiles, SummaryDropsOnlyALeadingProductName) {
    AppIdentity identity;
    identity.name = "NESK";
    struct Case {
        std::string description, summary;
    } cases[] = {
        {"NESK - E2EE messenger", "E2EE messenger"},
        {"E2EE messenger", "E2EE messenger"},
        {"NESK - ", "NESK - "},
        {"NESKY - chat", "NESKY - chat"},
    };
    // The name is dropped together with the " - " after it, so NESKY is not mistaken for NESK.
    // "NESK - " stays whole, as cutting it would leave an empty summary.
    for (const auto& c : cases) {
        identity.description = c.description;
        EXPECT_EQ(summary_of(identity), c.summary) << c.description;
    }
}

}  // namespace
}  // namespace nesk
