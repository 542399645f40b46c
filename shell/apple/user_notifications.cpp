#include "shell/apple/user_notifications.hpp"

#include <charconv>

#include "base/ascii.hpp"

namespace nesk {
namespace {

constexpr std::string_view kIdentifierPrefix = "nesk-notification-";

}  // namespace

std::string notification_request_identifier(NotificationTable::SystemId id) {
    return std::string(kIdentifierPrefix) + std::to_string(id);
}

std::optional<NotificationTable::SystemId> notification_request_id(std::string_view identifier) {
    if (!identifier.starts_with(kIdentifierPrefix)) return std::nullopt;
    const std::string_view digits = identifier.substr(kIdentifierPrefix.size());
    // Canonical decimal digits only, as notification_request_identifier writes them.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    for (char c : digits)
        if (!ascii_is_digit(c)) return std::nullopt;
    NotificationTable::SystemId id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

SystemAuthorization authorization_of_status(long status) {
    switch (status) {
        case 0: return SystemAuthorization::NotDetermined;
        case 2:
        case 3:
        case 4: return SystemAuthorization::Authorized;
        default: return SystemAuthorization::Denied;
    }
}

InFrontPresentation presentation_in_front(bool silent) {
    InFrontPresentation p;
    p.sound = !silent;
    return p;
}

}  // namespace nesk
