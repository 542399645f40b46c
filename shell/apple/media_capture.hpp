// Camera and microphone requests on an engine that names the requesting origin: granted only to
// the web client's own origin, asking from inside the page that the main frame shows from it.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

// "scheme://host[:port]" from an engine's security-origin parts; a port of 0 is the scheme's
// default and is left out.
std::string security_origin_text(std::string_view scheme, std::string_view host, int port);

// `requesting_origin`: the origin that asks; `committed_page_url`: the page the main frame shows
// as of its last committed navigation (empty before one, which denies); `web_origin`: the URL the
// window was built to load. Both the asker and the page must be of the web client's origin, so
// neither an embedded frame of another site nor a page the user navigated to gets the camera.
bool grant_media_capture(std::string_view requesting_origin, std::string_view committed_page_url,
                         std::string_view web_origin);

}  // namespace nesk
