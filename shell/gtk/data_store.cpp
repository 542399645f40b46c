#include "shell/gtk/data_store.hpp"

#include <stdexcept>

#include "shell/policy/web_view_settings.hpp"

namespace nesk::gtk {

GlibPtr<WebKitWebsiteDataManager> make_website_data_manager(const WindowSpec& spec, std::string_view app_identifier) {
    DataStoreChoice choice = choose_data_store(spec);
    if (choice.kind == DataStoreChoice::Kind::NonPersistent)
        return GlibPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    auto dirs = data_store_directories(choice, g_get_user_data_dir(), g_get_user_cache_dir(), app_identifier);
    if (!dirs) throw std::runtime_error("the application identifier cannot name the web data folders");
    GlibPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", dirs->data.c_str(), "base-cache-directory", dirs->cache.c_str(), nullptr));
    // Without this the engine keeps cookies in memory only, and every run starts signed out.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 dirs->cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

}  // namespace nesk::gtk
