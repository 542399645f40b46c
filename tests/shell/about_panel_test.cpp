// The fields handed to the standard About panel.
#include "shell/apple/about_panel.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(AboutPanel, DefaultMenuGivesNameAndVersionOnly) {
    AppIdentity identity;
    identity.name = "NESK";
    identity.versionNumbers = {0, 1, 0, std::string("beta"), std::nullopt};
    EXPECT_EQ(about_panel_entries(about_info_from(identity)),
              (std::vector<AboutPanelEntry>{{AboutPanelField::ApplicationName, "NESK"},
                                            {AboutPanelField::ApplicationVersion, "0.1.0"}}));
}

TEST(AboutPanel, EveryShownFieldInPanelOrderAndTheOthersLeftOut) {
    AboutInfo info;
    info.credits = "people";
    info.icon = RgbaImage{};
    info.copyright = "(c) us";
    info.short_version = "1.2";
    info.version = "1.2.3";
    info.name = "App";
    info.authors = "someone";
    info.comments = "text";
    info.license = "MIT";
    info.website = "https://x.example/";
    info.website_label = "site";
    EXPECT_EQ(about_panel_entries(info), (std::vector<AboutPanelEntry>{{AboutPanelField::ApplicationName, "App"},
                                                                       {AboutPanelField::ApplicationVersion, "1.2.3"},
                                                                       {AboutPanelField::Version, "1.2"},
                                                                       {AboutPanelField::Copyright, "(c) us"},
                                                                       {AboutPanelField::ApplicationIcon, ""},
                                                                       {AboutPanelField::Credits, "people"}}));
    EXPECT_TRUE(about_panel_entries(AboutInfo{}).empty());
}

}  // namespace
}  // namespace nesk
