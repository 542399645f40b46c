// How a request to the packaged-asset scheme "shell" is answered from an AssetTable.
#pragma once

#include <span>
#include <string_view>

#include "assets/asset_table.hpp"
#include "base/http.hpp"

namespace nesk::assets {

// The answer to one request for `request_url`: status 200 with the asset, or 500 with a plain
// text reason. `extra_headers` come first, in order, then "Access-Control-Allow-Origin" with
// `window_origin`, then "Content-Type". Every answer carries "Access-Control-Allow-Origin".
HttpResponse answer_shell_request(const AssetTable& table, std::string_view request_url, std::string_view window_origin,
                                  std::span<const HttpHeader> extra_headers);

// The media type for a request path by its extension alone (text after the last ".", or the
// whole path); anything unknown is served as HTML.
std::string_view content_type_for_extension(std::string_view path);

}  // namespace nesk::assets
