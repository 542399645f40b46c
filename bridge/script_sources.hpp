// The page script templates, embedded from bridge/scripts/*.js at build time.
#pragma once

#include <string_view>

namespace nesk::bridge::scripts {

extern const std::string_view message_channel;      // __RAW_forward__
extern const std::string_view bootstrap;
extern const std::string_view process_ipc_message;  // a function expression
extern const std::string_view request;              // os name, fetch command, key, encoder
extern const std::string_view metadata;             // __RAW_window_label__, __RAW_webview_label__
extern const std::string_view core_bundle;          // the five parts below
extern const std::string_view pattern;              // __TEMPLATE_pattern__
extern const std::string_view dispatcher;
extern const std::string_view core;
extern const std::string_view event_delivery;
extern const std::string_view path;                 // __TEMPLATE_sep__, __TEMPLATE_delimiter__
extern const std::string_view event;
extern const std::string_view window_drag;          // __TEMPLATE_os_name__
extern const std::string_view webview_print;

}  // namespace nesk::bridge::scripts
