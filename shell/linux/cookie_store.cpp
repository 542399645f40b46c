#include "shell/linux/cookie_store.hpp"

#include <system_error>

namespace nesk {
namespace {

std::filesystem::path with_ending(const std::filesystem::path& path, std::string_view ending) {
    std::filesystem::path out = path;
    out += std::string(ending);
    return out;
}

bool present(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace

std::filesystem::path set_aside_name(const std::filesystem::path& store, std::string_view date,
                                     const std::function<bool(const std::filesystem::path&)>& taken) {
    const std::filesystem::path base = with_ending(store, ".unreadable-" + std::string(date));
    auto free = [&](const std::filesystem::path& name) {
        if (taken(name)) return false;
        for (std::string_view ending : kSqliteCompanionEndings)
            if (taken(with_ending(name, ending))) return false;
        return true;
    };
    if (free(base)) return base;
    for (unsigned n = 2;; ++n) {
        std::filesystem::path numbered = with_ending(base, "-" + std::to_string(n));
        if (free(numbered)) return numbered;
    }
}

std::string set_aside_cookie_store(const std::filesystem::path& store, std::string_view reason, std::string_view date) {
    const std::filesystem::path aside = set_aside_name(store, date, present);
    const std::string head =
        "NESK: the cookie store " + store.string() + " cannot be opened (" + std::string(reason) + ")";
    std::error_code error;
    for (std::string_view ending : kSqliteCompanionEndings) {
        const std::filesystem::path companion = with_ending(store, ending);
        if (!present(companion)) continue;
        std::filesystem::rename(companion, with_ending(aside, ending), error);
        if (error) break;
    }
    if (!error) std::filesystem::rename(store, aside, error);
    if (error) return head + " and could not be set aside: " + error.message() + "; cookies are not kept";
    return head + "; it is set aside as " + aside.string() + " and a new one is made";
}

}  // namespace nesk
