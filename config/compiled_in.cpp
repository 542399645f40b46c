#include "config/compiled_in.hpp"

#include <boost/url/parse.hpp>

#include "config/context_build_error.hpp"
#include "config/version.hpp"
#include "config/window_spec_text.hpp"

namespace nesk {

WindowSpec compiled_window_spec(WindowUrl url) {
    WindowSpec spec;
    spec.label = "main";
    spec.url = std::move(url);
    spec.title = std::string(kProductName);
    spec.width = 1080;
    spec.height = 780;
    spec.minWidth = 380;
    spec.minHeight = 560;
    spec.titleBarStyle = TitleBarStyle::Overlay;
    return spec;
}

BuildInputs compiled_build_inputs() {
    BuildInputs build;
    build.assetsDir = AssetsDirectory{"../dist"};
    return build;
}

PackagingSettings compiled_packaging() {
    PackagingSettings packaging;
    packaging.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                      "icons/icon.ico"};
    packaging.active = true;
    packaging.targets = AllTargets{};
    packaging.macOS.minimumSystemVersion = "10.13";
    packaging.macOS.hardenedRuntime = true;
    packaging.macOS.diskImage = DiskImageSettings{};  // 660 x 400, app at (180, 170), folder at (480, 170)
    packaging.iOS.minimumSystemVersion = "14.0";
    return packaging;
}

CompiledConfig build_compiled_config(std::string_view web_origin) {
    CompiledConfig out;
    ShellConfig& config = out.config;
    config.productName = std::string(kProductName);
    config.version = std::string(kVersionText);
    config.identifier = std::string(kIdentifier);

    const auto parsed = boost::urls::parse_uri(web_origin);
    if (!parsed) {
        throw ContextBuildError("the compiled-in window URL does not parse: " + parsed.error().message());
    }
    WindowUrl url = classify_window_url(web_origin);
    if (url.kind != WindowUrl::Kind::External) {
        throw ContextBuildError("the compiled-in window URL does not parse: scheme `" + std::string(parsed->scheme()) +
                                "` is neither https nor http");
    }
    config.windowSpecs.push_back(compiled_window_spec(std::move(url)));
    config.build = compiled_build_inputs();
    config.packaging = compiled_packaging();

    AppIdentity& identity = out.identity;
    identity.name = std::string(kProductName);
    identity.version = std::string(kVersionText);
    identity.identifier = std::string(kIdentifier);
    identity.description = std::string(kDescription);
    identity.packageName = std::string(kPackageName);
    identity.authors = std::string(kAuthors);
    VersionResult version = parse_version(kVersionText);
    if (!version) throw ContextBuildError("the compiled-in version does not parse: " + version.error);
    identity.versionNumbers = std::move(*version);
    return out;
}

}  // namespace nesk
