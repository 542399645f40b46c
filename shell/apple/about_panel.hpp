// What the standard About panel is given: the AboutInfo fields it shows, in the order they are
// handed over. Fields the panel does not show (authors, licence, website, ...) are left out.
#pragma once

#include <string>
#include <vector>

#include "shell/app/menu_model.hpp"

namespace nesk {

enum class AboutPanelField { ApplicationName, ApplicationVersion, Version, Copyright, ApplicationIcon, Credits };

struct AboutPanelEntry {
    AboutPanelField field;
    std::string text;  // empty for the icon, which the adapter takes from AboutInfo::icon
    bool operator==(const AboutPanelEntry&) const = default;
};

// One entry per field that is present, in panel order: name, version, short version, copyright,
// icon, credits. An empty list means the panel fills itself from the application bundle.
std::vector<AboutPanelEntry> about_panel_entries(const AboutInfo& info);

}  // namespace nesk
