// The bundle's Info.plist values from the compiled-in identity, and the template filling.
#include "config/bundle_info.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/compiled_in.hpp"

namespace nesk {
namespace {

TEST(BundleInfo, FromTheCompiledInConfiguration) {
    const CompiledConfig compiled = build_compiled_config("https://app.example/");
    const BundleInfo info = bundle_info(compiled.identity, compiled.config.packaging);
    EXPECT_EQ(info.identifier, "chat.nesk-messenger.nesk");
    EXPECT_EQ(info.name, "NESK");
    EXPECT_EQ(info.version, "0.1.0");
    EXPECT_EQ(info.short_version, "0.1.0");
    // The packaging settings name 10.13, older than the shell runs on.
    EXPECT_EQ(info.minimum_system_version, "11.0");
    EXPECT_EQ(info.camera_usage, "NESK uses the camera for video calls.");
    EXPECT_EQ(info.microphone_usage, "NESK uses the microphone for calls and voice messages.");
}

TEST(BundleInfo, VersionsAreNumbersOnlyAndALaterMinimumCounts) {
    AppIdentity identity;
    identity.name = "App";
    // Only the three numbers reach the bundle version; the two text parts, "beta.1" and "7", are
    // dropped from both version fields.
    identity.versionNumbers = {2, 10, 3, std::string("beta.1"), std::string("7")};
    PackagingSettings packaging;
    // The later of this setting and 11.0 is used: 13.4 wins here, while 10.13 in the test above
    // gives way to 11.0.
    packaging.macOS.minimumSystemVersion = "13.4";
    const BundleInfo info = bundle_info(identity, packaging);
    EXPECT_EQ(info.version, "2.10.3");
    EXPECT_EQ(info.short_version, "2.10.3");
    EXPECT_EQ(info.minimum_system_version, "13.4");
}

TEST(BundleInfo, LaterVersion) {
    // Missing parts count as zero, so "11" is compared as 11.0.0 and 11.0.1 is later.
    EXPECT_TRUE(later_version("11.0.1", "11"));
    // The first part that differs decides: 12 against 11, whatever follows.
    EXPECT_TRUE(later_version("12", "11.9"));
    EXPECT_TRUE(later_version("10.13", "10.9"));  // by number, not by text
    // Equal versions are not later than each other: "11" and "11.0" mean the same.
    EXPECT_FALSE(later_version("11.0", "11"));
    EXPECT_FALSE(later_version("10.13", "11.0"));
}

TEST(BundleInfo, FillsPlaceholdersEscapedForXml) {
    // Between them the two values hold the five characters that XML has named entities for.
    // Unescaped, "&" or "<" would make the plist malformed.
    const TemplateValues values = {{"NAME", "A & B <Co>"}, {"ICON_FILE", "x'\"y"}};
    EXPECT_EQ(fill_bundle_template("<string>@NAME@</string><string>@ICON_FILE@</string>", values),
              "<string>A &amp; B &lt;Co&gt;</string><string>x&apos;&quot;y</string>");
    EXPECT_EQ(fill_bundle_template("no placeholders", values), "no placeholders");
}

TEST(BundleInfo, TemplateMistakesAreErrors) {
    const TemplateValues values = {{"NAME", "App"}};
    // In order: a name with no value, a single "@", a placeholder that is not closed, an empty
    // name, and a name in the wrong case. A literal "@" therefore cannot stand alone in a
    // template.
    for (const char* text : {"@UNKNOWN@", "mail@example", "@NAME", "@@", "@name@"})
        EXPECT_THROW(fill_bundle_template(text, values), BundleTemplateError) << text;
}

TEST(BundleInfo, TheBundleTemplateFillsCompletely) {
    std::ifstream in(NESK_INFO_PLIST_TEMPLATE, std::ios::binary);
    ASSERT_TRUE(in) << NESK_INFO_PLIST_TEMPLATE;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const CompiledConfig compiled = build_compiled_config("https://app.example/");
    const std::string plist = fill_bundle_template(
        text, bundle_template_values(bundle_info(compiled.identity, compiled.config.packaging), "NESK", "NESK"));
    // Holds only while none of the filled-in values contains an "@" either.
    EXPECT_EQ(plist.find('@'), std::string::npos);
    // Key and value are searched as one piece, so a value under the wrong key fails. This ties the
    // test to the template's layout of one newline and one tab between them. The last two stop
    // partway through the sentence, so its ending is not checked here.
    for (const char* line : {"<key>CFBundleIdentifier</key>\n\t<string>chat.nesk-messenger.nesk</string>",
                             "<key>CFBundleExecutable</key>\n\t<string>NESK</string>",
                             "<key>CFBundleShortVersionString</key>\n\t<string>0.1.0</string>",
                             "<key>LSMinimumSystemVersion</key>\n\t<string>11.0</string>",
                             "<key>NSPrincipalClass</key>\n\t<string>NeskApplication</string>",
                             "<key>NSHighResolutionCapable</key>\n\t<true/>",
                             "<key>NSCameraUsageDescription</key>\n\t<string>NESK uses the camera",
                             "<key>NSMicrophoneUsageDescription</key>\n\t<string>NESK uses the microphone"})
        EXPECT_NE(plist.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace nesk
