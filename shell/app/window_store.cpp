#include "shell/app/window_store.hpp"

#include <utility>

namespace nesk {

void WindowStore::insert(WindowId id, WindowRecord record, std::unique_ptr<NativeWindow> window,
                         std::unique_ptr<WebViewHandle> web_view) {
    Entry entry{std::move(record), std::move(window), std::move(web_view)};
    auto it = windows_.find(id);
    if (it == windows_.end()) {
        windows_.emplace(id, std::move(entry));
        return;
    }
    Entry replaced = std::exchange(it->second, std::move(entry));
    release(replaced);
}

std::optional<WindowRecord> WindowStore::remove(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return std::nullopt;
    Entry entry = std::move(it->second);
    windows_.erase(it);
    release(entry);
    return std::move(entry.record);
}

WindowRecord* WindowStore::find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second.record;
}

const WindowRecord* WindowStore::find(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second.record;
}

std::vector<WindowId> WindowStore::ids() const {
    std::vector<WindowId> ids;
    ids.reserve(windows_.size());
    for (const auto& [id, entry] : windows_) ids.push_back(id);
    return ids;
}

NativeWindow* WindowStore::native_window(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.window.get();
}

WebViewHandle* WindowStore::web_view(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.web_view.get();
}

WebViewHandle* WindowStore::web_view(std::string_view label) const {
    for (const auto& [id, entry] : windows_)
        if (entry.web_view && entry.record.label == label) return entry.web_view.get();
    return nullptr;
}

void WindowStore::close(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    std::unique_ptr<WebViewHandle> web_view = std::move(it->second.web_view);
    std::unique_ptr<NativeWindow> window = std::move(it->second.window);
    web_view.reset();
    if (window) window->close();
}

void WindowStore::release_all() {
    for (WindowId id : ids())
        if (auto it = windows_.find(id); it != windows_.end()) release(it->second);
}

void WindowStore::release(Entry& entry) {
    std::unique_ptr<WebViewHandle> web_view = std::move(entry.web_view);
    std::unique_ptr<NativeWindow> window = std::move(entry.window);
    web_view.reset();
    window.reset();
}

}  // namespace nesk
