#include "shell/gtk/web_view_settings.hpp"

#include "shell/app/web_view_settings.hpp"

namespace nesk::gtk {

GlibPtr<WebKitSettings> make_web_view_settings(const WindowSpec& spec, bool mock_capture_devices) {
    GlibPtr<WebKitSettings> owned(webkit_settings_new());
    WebKitSettings* s = owned.get();
    constexpr FixedWebViewSettings fixed = kFixedWebViewSettings;
    webkit_settings_set_media_playback_requires_user_gesture(s, fixed.media_playback_requires_user_gesture);
    webkit_settings_set_enable_back_forward_navigation_gestures(s, fixed.back_forward_gestures);
    webkit_settings_set_enable_tabs_to_links(s, fixed.tab_focuses_links);
    webkit_settings_set_enable_developer_extras(s, fixed.developer_extras);
    // Camera and microphone exist for the page, as in the platform's default engine; whether
    // a request is granted is decided per origin by the page UI delegate.
    webkit_settings_set_enable_media_stream(s, TRUE);
    webkit_settings_set_enable_webrtc(s, TRUE);
    webkit_settings_set_enable_mock_capture_devices(s, mock_capture_devices);
    // Page scripts only: the shell's own user scripts and evaluations keep running.
    webkit_settings_set_enable_javascript_markup(s, !spec.javascriptDisabled);
    if (spec.userAgent) webkit_settings_set_user_agent(s, spec.userAgent->c_str());
    return owned;
}

GlibPtr<WebKitWebsitePolicies> make_website_policies() {
    // The settings' gesture switch alone leaves the engine's default site policy in place,
    // which holds back any start with sound: audio.play() rejects and an AudioContext stays
    // suspended until the first input event. Media that needs no gesture may start with sound.
    constexpr FixedWebViewSettings fixed = kFixedWebViewSettings;
    const WebKitAutoplayPolicy autoplay =
        fixed.media_playback_requires_user_gesture ? WEBKIT_AUTOPLAY_DENY : WEBKIT_AUTOPLAY_ALLOW;
    return GlibPtr<WebKitWebsitePolicies>(webkit_website_policies_new_with_policies("autoplay", autoplay, nullptr));
}

}  // namespace nesk::gtk
