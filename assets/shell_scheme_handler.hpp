// The "shell" scheme handler bound to one web view: answers from a pool worker.
#pragma once

#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "port/web_view_port.hpp"

namespace nesk::assets {

// A handler that copies each request's URL, answers it with answer_shell_request on the shared
// worker pool and calls the responder from that worker, exactly once. `table` must outlive
// every request (the packaged table lives for the whole run).
SchemeHandler make_shell_scheme_handler(const AssetTable& table, std::string window_origin,
                                        std::vector<HttpHeader> extra_headers);

}  // namespace nesk::assets
