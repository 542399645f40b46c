#include "shell/gtk/data_store.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell/linux/cookie_store.hpp"
#include "shell/app/web_view_settings.hpp"

namespace nesk::gtk {
namespace {

// Why the engine could not open the cookie store at `path`, when SQLite says it is no database:
// the engine then logs that on every run and keeps no cookie. Anything else (no file yet, a
// store that opens) is the engine's to handle. The file is read as it lies ("immutable"), so
// nothing is created, changed or played back from a journal here.
std::optional<std::string> unopenable_cookie_store(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return std::nullopt;
    const std::string address = std::string(uri) + "?immutable=1";
    g_free(uri);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(address.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_NOTADB) return std::nullopt;
    return sqlite3_errstr(rc);
}

std::string today() {
    GDateTime* now = g_date_time_new_now_local();
    gchar* text = g_date_time_format(now, "%Y-%m-%d");
    std::string out = text ? text : "";
    g_free(text);
    g_date_time_unref(now);
    return out;
}

}  // namespace

GlibPtr<WebKitWebsiteDataManager> make_website_data_manager(const WindowSpec& spec, std::string_view app_identifier) {
    DataStoreChoice choice = choose_data_store(spec);
    if (choice.kind == DataStoreChoice::Kind::NonPersistent)
        return GlibPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    auto dirs = data_store_directories(choice, g_get_user_data_dir(), g_get_user_cache_dir(), app_identifier);
    if (!dirs) throw std::runtime_error("the application identifier cannot name the web data folders");
    if (auto reason = unopenable_cookie_store(dirs->cookies.string()))
        std::fprintf(stderr, "%s\n", set_aside_cookie_store(dirs->cookies, *reason, today()).c_str());
    GlibPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", dirs->data.c_str(), "base-cache-directory", dirs->cache.c_str(), nullptr));
    // Without this the engine keeps cookies in memory only, and every run starts signed out.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 dirs->cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

}  // namespace nesk::gtk
