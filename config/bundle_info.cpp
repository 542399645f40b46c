#include "config/bundle_info.hpp"

#include "base/ascii.hpp"

namespace nesk {
namespace {

std::string numeric_version(const Version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

// The dotted parts as numbers; a part that is not a number reads as 0.
std::vector<unsigned long long> version_parts(std::string_view text) {
    std::vector<unsigned long long> parts;
    unsigned long long current = 0;
    for (char c : text) {
        if (c == '.') {
            parts.push_back(current);
            current = 0;
        } else if (ascii_is_digit(c)) {
            current = current * 10 + static_cast<unsigned long long>(c - '0');
        }
    }
    parts.push_back(current);
    return parts;
}

void append_xml_escaped(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
}

bool is_name_char(char c) { return ascii_is_upper(c) || c == '_'; }

}  // namespace

bool later_version(std::string_view a, std::string_view b) {
    std::vector<unsigned long long> pa = version_parts(a), pb = version_parts(b);
    const std::size_t n = std::max(pa.size(), pb.size());
    pa.resize(n, 0);
    pb.resize(n, 0);
    return pa > pb;
}

BundleInfo bundle_info(const AppIdentity& identity, const PackagingSettings& packaging) {
    BundleInfo info;
    info.identifier = identity.identifier;
    info.name = identity.name;
    info.version = numeric_version(identity.versionNumbers);
    info.short_version = info.version;
    info.minimum_system_version = std::string(kMinimumMacOsVersion);
    if (const auto& configured = packaging.macOS.minimumSystemVersion;
        configured && later_version(*configured, kMinimumMacOsVersion))
        info.minimum_system_version = *configured;
    info.camera_usage = identity.name + " uses the camera for video calls.";
    info.microphone_usage = identity.name + " uses the microphone for calls and voice messages.";
    return info;
}

TemplateValues bundle_template_values(const BundleInfo& info, std::string_view executable, std::string_view icon_file) {
    return {
        {"IDENTIFIER", info.identifier},
        {"NAME", info.name},
        {"EXECUTABLE", std::string(executable)},
        {"ICON_FILE", std::string(icon_file)},
        {"VERSION", info.version},
        {"SHORT_VERSION", info.short_version},
        {"MINIMUM_SYSTEM_VERSION", info.minimum_system_version},
        {"CAMERA_USAGE", info.camera_usage},
        {"MICROPHONE_USAGE", info.microphone_usage},
    };
}

std::string fill_bundle_template(std::string_view text, const TemplateValues& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = text.find('@', i);
        out.append(text.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos) break;
        std::size_t end = at + 1;
        while (end < text.size() && is_name_char(text[end])) ++end;
        if (end == at + 1 || end >= text.size() || text[end] != '@')
            throw BundleTemplateError("an \"@\" at offset " + std::to_string(at) + " opens no placeholder");
        const std::string_view name = text.substr(at + 1, end - at - 1);
        const std::string* value = nullptr;
        for (const auto& [key, v] : values)
            if (key == name) value = &v;
        if (!value) throw BundleTemplateError("no value for @" + std::string(name) + "@");
        append_xml_escaped(out, *value);
        i = end + 1;
    }
    return out;
}

}  // namespace nesk
