/*
 * Stores one JSON value in one member of a WindowSpec. A caller passes a key index, kFields
 * supplies the reader at that index, and the reader checks the value's form, converts it through
 * the json_read helpers and assigns the result. Refusals leave as exceptions, and a key whose
 * reader does not run keeps whatever the spec already held. Nothing here remembers earlier calls,
 * so noticing a repeated top-level key is up to the caller.
 */
#include "config/window_spec_fields.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>

#include "base/ascii.hpp"
#include "config/json_read.hpp"
#include "config/window_spec_keys.hpp"
#include "config/window_spec_text.hpp"

namespace nesk {

namespace {

using boost::json::value;
using json_read::ReadError;
using namespace json_read;

using Reader = void (*)(WindowSpec&, const value&);

// The member pointer is a template argument, so each instantiation is an ordinary function whose
// address fits Reader and can sit in the constexpr table. Null gets no special treatment here: it
// goes to as_bool like any other value.
template <auto M>
void read_bool(WindowSpec& s, const value& v) {
    s.*M = as_bool(v);
}

template <auto M>
void read_real(WindowSpec& s, const value& v) {
    s.*M = as_real(v);
}

template <auto M>
void read_text(WindowSpec& s, const value& v) {
    s.*M = as_text(v);
}

// The opt readers differ from the plain ones only on null, which leaves the member as it was
// instead of reaching the conversion.
template <auto M>
void read_opt_bool(WindowSpec& s, const value& v) {
    if (!v.is_null()) s.*M = as_bool(v);
}

template <auto M>
void read_opt_real(WindowSpec& s, const value& v) {
    if (!v.is_null()) s.*M = as_real(v);
}

template <auto M>
void read_opt_text(WindowSpec& s, const value& v) {
    if (!v.is_null()) s.*M = as_text(v);
}

// The members of a small nested object; unknown and repeated names are refused like top-level keys.
const boost::json::object& fields_of(const value& v, std::string_view expected,
                                     std::initializer_list<std::string_view> names) {
    // get_object below needs an object, so this line relies on fail_type not returning.
    if (!v.is_object()) fail_type(v, expected);
    const auto& obj = v.get_object();
    // Only the names present are checked; a missing one is left to required or optional_member.
    // With names x and y, a member z gives "unknown field `z`, expected `x`, `y`".
    for (const auto& member : obj) {
        bool known = false;
        for (auto name : names) known = known || member.key() == name;
        if (!known) {
            std::string message = "unknown field `" + std::string(member.key()) + "`, expected ";
            bool first = true;
            for (auto name : names) {
                if (!first) message += ", ";
                message += '`';
                message += name;
                message += '`';
                first = false;
            }
            throw ReadError(message);
        }
    }
    // The reference points into v, so it must not outlive the value passed in.
    return obj;
}

// Only absence is refused here. A member that is present but null is returned, and the caller's
// conversion has to deal with it.
const value& required(const boost::json::object& obj, std::string_view name) {
    const value* found = obj.if_contains(name);
    if (!found) throw ReadError("missing field `" + std::string(name) + "`");
    return *found;
}

// Null and a missing member both mean absent.
const value* optional_member(const boost::json::object& obj, std::string_view name) {
    const value* found = obj.if_contains(name);
    return found && !found->is_null() ? found : nullptr;
}

// The caller must already know that v is a string. Accepts 3, 6 or 8 digits after the "#", so a
// four-digit form with alpha is refused.
Color hex_color(const value& v) {
    std::string_view text = v.get_string();
    if (text.empty() || text.front() != '#') fail_value(v, "a hex colour beginning with \"#\"");
    std::string_view digits = text.substr(1);
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
        throw ReadError("Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff");
    }
    // Every digit is checked before any arithmetic, because ascii_hex_value reports a non-digit as
    // a negative number that the casts in channel would turn into a wrong byte.
    for (char c : digits) {
        if (ascii_hex_value(c) < 0) fail_value(v, "a hex colour of hexadecimal digits");
    }
    // Index i counts channels, not characters. A short digit is doubled by multiplying by 17: "f"
    // gives 15 * 17 = 255. A long channel takes two digits: in "1a2b3c", channel 0 is 1 * 16 + 10
    // = 26 and channel 1 is 2 * 16 + 11 = 43.
    auto channel = [&](std::size_t i) -> std::uint8_t {
        if (digits.size() == 3) return static_cast<std::uint8_t>(ascii_hex_value(digits[i]) * 17);
        return static_cast<std::uint8_t>(ascii_hex_value(digits[2 * i]) * 16 + ascii_hex_value(digits[2 * i + 1]));
    };
    Color c{channel(0), channel(1), channel(2), 255};
    // Only the 8-digit form has a fourth pair to read; the others stay opaque at 255. "#11223380"
    // gives alpha 8 * 16 + 0 = 128.
    if (digits.size() == 8) c.a = channel(3);
    return c;
}

// Picks the form by JSON type. Null matches none of them and is refused, so callers for which null
// means absent filter it out first, as read_background_color and optional_member do.
Color read_color(const value& v) {
    constexpr std::string_view expected =
        "a colour: a hex string, an array of 3 or 4 numbers, or an object with red, green, blue and alpha";
    if (v.is_string()) return hex_color(v);
    if (v.is_array()) {
        const auto& arr = v.get_array();
        // The length is settled before indexing, so arr[0] to arr[2] exist, and arr[3] is read
        // only when there are four.
        if (arr.size() != 3 && arr.size() != 4) {
            throw ReadError("invalid length " + std::to_string(arr.size()) +
                            ", expected an array of 3 or 4 colour channels");
        }
        Color c{as_u8(arr[0]), as_u8(arr[1]), as_u8(arr[2]), 255};
        if (arr.size() == 4) c.a = as_u8(arr[3]);
        return c;
    }
    if (v.is_object()) {
        const auto& obj = fields_of(v, expected, {"red", "green", "blue", "alpha"});
        // Braced initialisers run left to right, so with several channels missing the error names
        // the first in the order red, green, blue. An unknown member is reported before that, by
        // fields_of.
        Color c{as_u8(required(obj, "red")), as_u8(required(obj, "green")), as_u8(required(obj, "blue")), 255};
        if (const value* alpha = optional_member(obj, "alpha")) c.a = as_u8(*alpha);
        return c;
    }
    fail_type(v, expected);
}

// Null is refused here like any other non-string. No string is refused, since classify_window_url
// treats text that is not an absolute URL as a packaged path.
void read_url(WindowSpec& s, const value& v) {
    if (!v.is_string()) {
        throw ReadError("no form of the window URL matches " + describe(v) +
                        ": expected a string holding a URL or a packaged path");
    }
    s.url = classify_window_url(v.get_string());
}

// Takes three forms: null assigns nothing, a boolean is stored as it is (false included), and an
// object becomes a margin for which both width and height are required.
void read_prevent_overflow(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    if (v.is_bool()) {
        s.preventOverflow = v.get_bool();
        return;
    }
    const auto& obj = fields_of(v, "a boolean or an object with width and height", {"width", "height"});
    s.preventOverflow = PreventOverflowMargin{as_u32(required(obj, "width")), as_u32(required(obj, "height"))};
}

void read_theme(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    // The comparison ignores ASCII case, so "DARK" selects Dark. Any other text, such as "blue",
    // selects Light instead of raising an error.
    s.theme = ascii_lower(as_text(v)) == "dark" ? Theme::Dark : Theme::Light;
}

// Unrecognised text falls back to Visible without an error, and case is ignored. Null is not
// skipped but handed to as_text.
void read_title_bar_style(WindowSpec& s, const value& v) {
    const std::string style = ascii_lower(as_text(v));
    if (style == "transparent") {
        s.titleBarStyle = TitleBarStyle::Transparent;
    } else if (style == "overlay") {
        s.titleBarStyle = TitleBarStyle::Overlay;
    } else {
        s.titleBarStyle = TitleBarStyle::Visible;
    }
}

void read_traffic_light_position(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    const auto& obj = fields_of(v, "an object with x and y", {"x", "y"});
    s.trafficLightPosition = LogicalPosition{as_real(required(obj, "x")), as_real(required(obj, "y"))};
}

void read_window_effects(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    const auto& obj =
        fields_of(v, "an object with effects, state, radius and color", {"effects", "state", "radius", "color"});
    // Filled as a local and moved into the spec at the end, so an error in a later member leaves
    // s.windowEffects unchanged.
    WindowEffects effects;
    const value& list = required(obj, "effects");
    if (!list.is_array()) fail_type(list, "an array of effect names");
    // The list must be present but may be empty. Names are kept in order as plain text and are not
    // compared with any set of known effects.
    for (const value& item : list.get_array()) effects.effects.push_back(as_text(item));
    if (const value* state = optional_member(obj, "state")) effects.state = as_text(*state);
    if (const value* radius = optional_member(obj, "radius")) effects.radius = as_real(*radius);
    if (const value* color = optional_member(obj, "color")) effects.color = read_color(*color);
    s.windowEffects = std::move(effects);
}

void read_proxy_url(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    std::string text = as_text(v);
    // The parse is only a test, and its result is dropped; the text is stored as given. A URI
    // needs a scheme, so "/proxy" is refused.
    if (!boost::urls::parse_uri(text)) fail_value(v, "an absolute URL");
    s.proxyUrl = std::move(text);
}

void read_background_color(WindowSpec& s, const value& v) {
    if (!v.is_null()) s.backgroundColor = read_color(v);
}

void read_background_throttling(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    // Matched exactly, unlike the theme: "Disabled" with a capital is an unknown variant and
    // throws.
    const std::string name = as_text(v);
    if (name == "disabled") {
        s.backgroundThrottling = BackgroundThrottling::Disabled;
    } else if (name == "throttle") {
        s.backgroundThrottling = BackgroundThrottling::Throttle;
    } else if (name == "suspend") {
        s.backgroundThrottling = BackgroundThrottling::Suspend;
    } else {
        throw ReadError("unknown variant `" + name + "`, expected one of `disabled`, `throttle`, `suspend`");
    }
}

// The text is only converted to a path; whether the directory exists is not looked at.
void read_data_directory(WindowSpec& s, const value& v) {
    if (!v.is_null()) s.dataDirectory = std::filesystem::path(as_text(v));
}

void read_data_store_identifier(WindowSpec& s, const value& v) {
    if (v.is_null()) return;
    if (!v.is_array()) fail_type(v, "an array of 16 bytes");
    const auto& arr = v.get_array();
    // Exactly 16 elements are needed, which also keeps arr[i] in range in the loop below.
    if (arr.size() != 16) {
        throw ReadError("invalid length " + std::to_string(arr.size()) + ", expected an array of 16 bytes");
    }
    std::array<std::uint8_t, 16> id{};
    // Bytes gather in a local array, so a bad element, say the tenth, throws before the spec is
    // touched.
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = as_u8(arr[i]);
    s.dataStoreIdentifier = id;
}

// Has no null case, so null goes to as_text; "default" is the explicit way to ask for the default
// style. Names are case-sensitive, and others throw.
void read_scroll_bar_style(WindowSpec& s, const value& v) {
    const std::string name = as_text(v);
    if (name == "default") {
        s.scrollBarStyle = ScrollBarStyle::Default;
    } else if (name == "fluentOverlay") {
        s.scrollBarStyle = ScrollBarStyle::FluentOverlay;
    } else {
        throw ReadError("unknown variant `" + name + "`, expected `default` or `fluentOverlay`");
    }
}

// The key serves only the compile-time check below; at run time a reader is found by its position
// in the table.
struct Field {
    std::string_view key;
    Reader read;
};

// One reader per key, in key order; the check below keeps it aligned with kWindowSpecKeys.
constexpr std::array<Field, 61> kFields{{
    {"label", &read_text<&WindowSpec::label>},
    {"create", &read_bool<&WindowSpec::create>},
    {"url", &read_url},
    {"userAgent", &read_opt_text<&WindowSpec::userAgent>},
    {"dragDropEnabled", &read_bool<&WindowSpec::dragDropEnabled>},
    {"center", &read_bool<&WindowSpec::center>},
    {"x", &read_opt_real<&WindowSpec::x>},
    {"y", &read_opt_real<&WindowSpec::y>},
    {"width", &read_real<&WindowSpec::width>},
    {"height", &read_real<&WindowSpec::height>},
    {"minWidth", &read_opt_real<&WindowSpec::minWidth>},
    {"minHeight", &read_opt_real<&WindowSpec::minHeight>},
    {"maxWidth", &read_opt_real<&WindowSpec::maxWidth>},
    {"maxHeight", &read_opt_real<&WindowSpec::maxHeight>},
    {"preventOverflow", &read_prevent_overflow},
    {"resizable", &read_bool<&WindowSpec::resizable>},
    {"maximizable", &read_bool<&WindowSpec::maximizable>},
    {"minimizable", &read_bool<&WindowSpec::minimizable>},
    {"closable", &read_bool<&WindowSpec::closable>},
    {"title", &read_text<&WindowSpec::title>},
    {"fullscreen", &read_bool<&WindowSpec::fullscreen>},
    {"focus", &read_bool<&WindowSpec::focus>},
    {"focusable", &read_bool<&WindowSpec::focusable>},
    {"transparent", &read_bool<&WindowSpec::transparent>},
    {"maximized", &read_bool<&WindowSpec::maximized>},
    {"visible", &read_bool<&WindowSpec::visible>},
    {"decorations", &read_bool<&WindowSpec::decorations>},
    {"alwaysOnBottom", &read_bool<&WindowSpec::alwaysOnBottom>},
    {"alwaysOnTop", &read_bool<&WindowSpec::alwaysOnTop>},
    {"visibleOnAllWorkspaces", &read_bool<&WindowSpec::visibleOnAllWorkspaces>},
    {"contentProtected", &read_bool<&WindowSpec::contentProtected>},
    {"skipTaskbar", &read_bool<&WindowSpec::skipTaskbar>},
    {"windowClassname", &read_opt_text<&WindowSpec::windowClassname>},
    {"theme", &read_theme},
    {"titleBarStyle", &read_title_bar_style},
    {"trafficLightPosition", &read_traffic_light_position},
    {"hiddenTitle", &read_bool<&WindowSpec::hiddenTitle>},
    {"acceptFirstMouse", &read_bool<&WindowSpec::acceptFirstMouse>},
    {"tabbingIdentifier", &read_opt_text<&WindowSpec::tabbingIdentifier>},
    {"additionalBrowserArgs", &read_opt_text<&WindowSpec::additionalBrowserArgs>},
    {"shadow", &read_bool<&WindowSpec::shadow>},
    {"windowEffects", &read_window_effects},
    {"incognito", &read_bool<&WindowSpec::incognito>},
    {"parent", &read_opt_text<&WindowSpec::parent>},
    {"proxyUrl", &read_proxy_url},
    {"zoomHotkeysEnabled", &read_bool<&WindowSpec::zoomHotkeysEnabled>},
    {"browserExtensionsEnabled", &read_bool<&WindowSpec::browserExtensionsEnabled>},
    {"useHttpsScheme", &read_bool<&WindowSpec::useHttpsScheme>},
    {"devtools", &read_opt_bool<&WindowSpec::devtools>},
    {"backgroundColor", &read_background_color},
    {"backgroundThrottling", &read_background_throttling},
    {"javascriptDisabled", &read_bool<&WindowSpec::javascriptDisabled>},
    {"allowLinkPreview", &read_bool<&WindowSpec::allowLinkPreview>},
    {"disableInputAccessoryView", &read_bool<&WindowSpec::disableInputAccessoryView>},
    {"dataDirectory", &read_data_directory},
    {"dataStoreIdentifier", &read_data_store_identifier},
    {"scrollBarStyle", &read_scroll_bar_style},
    {"activityName", &read_opt_text<&WindowSpec::activityName>},
    {"createdByActivityName", &read_opt_text<&WindowSpec::createdByActivityName>},
    {"requestedBySceneIdentifier", &read_opt_text<&WindowSpec::requestedBySceneIdentifier>},
    {"generalAutofillEnabled", &read_bool<&WindowSpec::generalAutofillEnabled>},
}};

// Compares names position by position, then the sizes, so a key table with extra entries at its
// end fails too. Swapping the "x" and "y" rows would make it false at index 6.
constexpr bool fields_match_keys() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].key != kWindowSpecKeys[i]) return false;
    }
    return kFields.size() == kWindowSpecKeys.size();
}
// Without this, a misplaced row would still compile, because all readers share one type, and
// values would land in the wrong members. Only names are compared: pairing a key with the right
// member pointer remains the table editor's job.
static_assert(fields_match_keys(), "field readers out of step with the key table");

}  // namespace

// An index outside the table makes at() throw std::out_of_range, not ReadError, so callers that
// catch only ReadError must pass an index obtained from find_window_spec_key.
void read_window_spec_field(std::size_t key, const boost::json::value& value, WindowSpec& spec) {
    kFields.at(key).read(spec, value);
}

}  // namespace nesk
