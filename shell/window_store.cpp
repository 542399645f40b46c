#include "shell/window_store.hpp"

namespace nesk {

void WindowStore::insert(WindowId id, WindowRecord record) { windows_[id] = std::move(record); }

std::optional<WindowRecord> WindowStore::remove(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return std::nullopt;
    WindowRecord record = std::move(it->second);
    windows_.erase(it);
    return record;
}

WindowRecord* WindowStore::find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

const WindowRecord* WindowStore::find(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

std::optional<WindowId> WindowStore::find_label(const std::string& label) const {
    for (const auto& [id, record] : windows_)
        if (record.label == label) return id;
    return std::nullopt;
}

}  // namespace nesk
