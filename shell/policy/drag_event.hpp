// A file drag over the web view, as the shell reports it to the page: kinds, paths, position,
// and the page events they become.
#pragma once

#include "port/page_event.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

struct DragPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const DragPosition&) const = default;
};

struct DragEvent {
    enum class Kind { Enter, Over, Drop, Leave };
    Kind kind = Kind::Leave;
    std::vector<std::string> paths;        // enter and drop only
    std::optional<DragPosition> position;  // all but leave
    bool operator==(const DragEvent&) const = default;
};

// A position in view points (origin top-left, y down), cut to whole points toward zero and
// clamped to the 32-bit range.
DragPosition drag_position(double x, double y);

DragEvent drag_enter(std::vector<std::string> paths, DragPosition at);
DragEvent drag_over(DragPosition at);
DragEvent drag_drop(std::vector<std::string> paths, DragPosition at);
DragEvent drag_leave();

// The local file path of each "file:" URI of a text/uri-list body, in order; other URIs,
// comments and remote file hosts are left out.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

// `shell://drag-enter` and the others, for the window with `window_label`.
PageEvent drag_page_event(const DragEvent& event, std::string window_label);

}  // namespace nesk
