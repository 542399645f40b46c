#include "shell/apple/about_panel.hpp"

namespace nesk {

std::vector<AboutPanelEntry> about_panel_entries(const AboutInfo& info) {
    std::vector<AboutPanelEntry> entries;
    auto add = [&entries](AboutPanelField field, const std::optional<std::string>& text) {
        if (text) entries.push_back({field, *text});
    };
    add(AboutPanelField::ApplicationName, info.name);
    add(AboutPanelField::ApplicationVersion, info.version);
    add(AboutPanelField::Version, info.short_version);
    add(AboutPanelField::Copyright, info.copyright);
    if (info.icon) entries.push_back({AboutPanelField::ApplicationIcon, {}});
    add(AboutPanelField::Credits, info.credits);
    return entries;
}

}  // namespace nesk
