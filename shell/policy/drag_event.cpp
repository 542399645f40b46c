#include "shell/policy/drag_event.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>

#include <cmath>
#include <limits>

#include "base/ascii.hpp"

namespace nesk {

namespace {

std::int32_t whole_points(double v) {
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

boost::json::object position_json(const DragPosition& p) {
    return {{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}};
}

boost::json::array paths_json(const std::vector<std::string>& paths) {
    boost::json::array out;
    for (const auto& p : paths) out.emplace_back(p);
    return out;
}

std::optional<std::string> file_path(std::string_view uri) {
    auto parsed = boost::urls::parse_uri(uri);
    if (!parsed) return std::nullopt;
    if (!ascii_iequals(parsed->scheme(), "file")) return std::nullopt;
    // Only this machine's files: an empty host or "localhost".
    if (parsed->has_authority()) {
        std::string host = parsed->host();
        if (!host.empty() && host != "localhost") return std::nullopt;
    }
    std::string path = parsed->path();
    if (path.empty() || path.front() != '/') return std::nullopt;
    // A decoded NUL would cut the path short wherever it is used.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace

DragPosition drag_position(double x, double y) { return {whole_points(x), whole_points(y)}; }

DragEvent drag_enter(std::vector<std::string> paths, DragPosition at) {
    return {DragEvent::Kind::Enter, std::move(paths), at};
}
DragEvent drag_over(DragPosition at) { return {DragEvent::Kind::Over, {}, at}; }
DragEvent drag_drop(std::vector<std::string> paths, DragPosition at) {
    return {DragEvent::Kind::Drop, std::move(paths), at};
}
DragEvent drag_leave() { return {DragEvent::Kind::Leave, {}, std::nullopt}; }

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
    std::vector<std::string> paths;
    while (!uri_list.empty()) {
        auto end = uri_list.find_first_of("\r\n");
        std::string_view line = uri_list.substr(0, end);
        uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        if (auto path = file_path(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

PageEvent drag_page_event(const DragEvent& event, std::string window_label) {
    PageEvent out;
    out.window_label = std::move(window_label);
    const DragPosition at = event.position.value_or(DragPosition{});
    switch (event.kind) {
        case DragEvent::Kind::Enter:
            out.name = "shell://drag-enter";
            out.payload = boost::json::object{{"paths", paths_json(event.paths)}, {"position", position_json(at)}};
            break;
        case DragEvent::Kind::Over:
            out.name = "shell://drag-over";
            out.payload = boost::json::object{{"position", position_json(at)}};
            break;
        case DragEvent::Kind::Drop:
            out.name = "shell://drag-drop";
            out.payload = boost::json::object{{"paths", paths_json(event.paths)}, {"position", position_json(at)}};
            break;
        case DragEvent::Kind::Leave:
            out.name = "shell://drag-leave";
            out.payload = nullptr;
            break;
    }
    return out;
}

}  // namespace nesk
