#include "access/grant_table.hpp"

namespace nesk::access {

bool context_matches(const GrantContext& context, const RequestOrigin& origin) {
    if (std::holds_alternative<LocalContext>(context)) {
        return origin.kind == RequestOrigin::Kind::Local;
    }
    return origin.kind == RequestOrigin::Kind::Remote && std::get<RemoteContext>(context).url_pattern.test(origin.url);
}

}  // namespace nesk::access
