/*
 * Pins down what build_compiled_config returns for a given origin: a shell config with a single
 * window, the application identity, and the build and packaging settings. Each test builds its own
 * CompiledConfig, so the tests share no state and need no order. The first passes a literal
 * address, the next two pass kWebOrigin, and the last passes texts that must end in a
 * ContextBuildError.
 */
#include <gtest/gtest.h>

#include "config/build_values.hpp"
#include "config/compiled_in.hpp"
#include "config/context_build_error.hpp"

namespace nesk {
namespace {

TEST(CompiledIn, OneMainWindowWithTheProgramValues) {
    const CompiledConfig compiled = build_compiled_config("https://app.example.com/");
    // Fatal on purpose: front() on an empty vector is undefined, so the test has to stop here if
    // there is no window.
    ASSERT_EQ(compiled.config.windowSpecs.size(), 1u);
    const WindowSpec& spec = compiled.config.windowSpecs.front();

    // Every key but these seven holds its default.
    WindowSpec expected;
    expected.url = WindowUrl::external("https://app.example.com/");
    expected.title = "NESK";
    expected.width = 1080;
    expected.height = 780;
    expected.minWidth = 380;
    expected.minHeight = 560;
    expected.titleBarStyle = TitleBarStyle::Overlay;
    EXPECT_EQ(spec, expected);
    // The label is not among the seven keys set above, so the comparison would still pass if its
    // default changed. This line pins the name itself.
    EXPECT_EQ(spec.label, "main");
    EXPECT_EQ(spec.url.kind, WindowUrl::Kind::External);
}

TEST(CompiledIn, Identity) {
    const CompiledConfig compiled = build_compiled_config(kWebOrigin);
    const AppIdentity& id = compiled.identity;
    EXPECT_EQ(id.name, "NESK");
    EXPECT_EQ(id.version, "0.1.0");
    EXPECT_EQ(id.versionNumbers, (Version{0, 1, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(id.identifier, "chat.nesk-messenger.nesk");
    EXPECT_EQ(id.identifier.size(), 24u);
    EXPECT_EQ(id.description, "NESK - E2EE messenger");
    EXPECT_EQ(id.packageName, "nesk");
    EXPECT_EQ(id.authors, "");

    const ShellConfig& config = compiled.config;
    EXPECT_EQ(config.productName, "NESK");
    EXPECT_EQ(config.version, "0.1.0");
    EXPECT_EQ(config.identifier, id.identifier);
    EXPECT_EQ(config.windowSpecs.front().url, WindowUrl::external(std::string(kWebOrigin)));
    // Joined with ||, the check fails as soon as one of the three is set, but the failure does not
    // tell which.
    EXPECT_FALSE(config.globalApi || config.privateWindowApi || config.linuxAppId);
    EXPECT_FALSE(config.statusBarIcon || config.schema || config.mainBinaryName);
    EXPECT_TRUE(config.pluginSettings.empty());
    EXPECT_EQ(config.security, SecuritySettings{});
    EXPECT_FALSE(config.security.extraResponseHeaders);
}

TEST(CompiledIn, BuildAndPackagingValues) {
    const CompiledConfig compiled = build_compiled_config(kWebOrigin);
    const BuildInputs& build = compiled.config.build;
    EXPECT_EQ(build.assetsDir, AssetsLocation(AssetsDirectory{"../dist"}));
    EXPECT_FALSE(build.devServerUrl || build.runner || build.features || build.beforeBuildCommand);

    const PackagingSettings& p = compiled.config.packaging;
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.targets, PackageTargets(AllTargets{}));
    EXPECT_EQ(p.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_EQ(p.macOS.minimumSystemVersion, "10.13");
    EXPECT_TRUE(p.macOS.hardenedRuntime);
    EXPECT_EQ(p.macOS.diskImage.windowSize, (PackageSize{660, 400}));
    EXPECT_EQ(p.macOS.diskImage.appPosition, (PackagePosition{180, 170}));
    EXPECT_EQ(p.macOS.diskImage.applicationFolderPosition, (PackagePosition{480, 170}));
    EXPECT_FALSE(p.macOS.diskImage.background || p.macOS.diskImage.windowPosition);
    EXPECT_EQ(p.iOS.minimumSystemVersion, "14.0");
    EXPECT_FALSE(p.publisher || p.copyright || p.license || p.category);
}

TEST(CompiledIn, AnOriginThatIsNotAWebUrlFailsTheBuild) {
    // Parsing as a URL is not enough: the second text has a scheme, just not a web one. The first
    // and third have none.
    for (const char* origin : {"not a url", "shell://localhost/", "index.html"}) {
        try {
            build_compiled_config(origin);
            ADD_FAILURE() << origin;
        } catch (const ContextBuildError& e) {
            // rfind with start position 0 can match at index 0 and nowhere else, which makes it a
            // prefix test. The rest of the message may vary.
            EXPECT_EQ(std::string(e.what()).rfind("the compiled-in window URL does not parse: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace nesk
