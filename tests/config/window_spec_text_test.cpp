/*
 * Checks how a JSON window definition becomes a WindowSpec, and which message comes back when it
 * does not. Most tests pass text to parse_window_spec through two helpers: parsed for texts that
 * must succeed and error_of for texts that must fail. The rest look at the key and spelling
 * tables, the wording of floating-point values, and window_spec_from_json, which starts from an
 * already parsed value. Messages are mostly compared in full, so a change of wording shows up
 * here.
 */
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "config/json_read.hpp"
#include "config/window_spec_keys.hpp"
#include "config/window_spec_text.hpp"

namespace nesk {
namespace {

// Reports a refusal together with its message and then returns a default WindowSpec, so the
// caller's comparisons can go on without dereferencing an empty result. After such a failure,
// later mismatches in the same test may be mere consequences.
WindowSpec parsed(const std::string& text) {
    WindowSpecResult result = parse_window_spec(text);
    EXPECT_TRUE(result) << text << " -> " << result.error;
    return result ? *result : WindowSpec{};
}

// The counterpart of parsed: succeeding is the failure here. The error text is returned either
// way, so comparing two calls also works for messages that are not spelled out in the test.
std::string error_of(const std::string& text) {
    WindowSpecResult result = parse_window_spec(text);
    EXPECT_FALSE(result) << text;
    return result.error;
}

TEST(WindowSpecText, EmptyObjectIsTheDefaults) {
    const WindowSpec spec = parsed("{}");
    EXPECT_EQ(spec, WindowSpec{});
    EXPECT_EQ(spec.label, "main");
    EXPECT_EQ(spec.url, WindowUrl::packaged("index.html"));
    EXPECT_EQ(spec.width, 800);
    EXPECT_EQ(spec.height, 600);
    EXPECT_EQ(spec.title, "Shell App");
    EXPECT_TRUE(spec.create && spec.resizable && spec.focus && spec.visible && spec.decorations);
    EXPECT_TRUE(spec.shadow && spec.allowLinkPreview && spec.generalAutofillEnabled && spec.dragDropEnabled);
    EXPECT_FALSE(spec.center || spec.fullscreen || spec.transparent || spec.alwaysOnTop);
    EXPECT_EQ(spec.titleBarStyle, TitleBarStyle::Visible);
    EXPECT_EQ(spec.scrollBarStyle, ScrollBarStyle::Default);
    // These keys are optional and have no value until the text gives one, unlike the booleans
    // above, which start as true or false.
    EXPECT_FALSE(spec.theme || spec.x || spec.minWidth || spec.devtools || spec.backgroundColor);
}

TEST(WindowSpecText, KeyTableHas61KeysAnd97Spellings) {
    EXPECT_EQ(kWindowSpecKeys.size(), 61u);
    EXPECT_EQ(kWindowSpecSpellings.size(), 97u);
    // Each key's own camel-case spelling leads its group, in key order.
    std::size_t next = 0;
    // Walks the spellings and picks out those equal to the main name of the key they point to. The
    // key index of these must run 0, 1, 2 and so on, so a group out of place, a main spelling
    // listed twice or one left out breaks the count.
    for (const auto& s : kWindowSpecSpellings) {
        if (s.text == kWindowSpecKeys[s.key]) {
            EXPECT_EQ(s.key, next++);
        }
    }
    // Reaching 61 proves that no key lacks its main spelling. Without this check, keys missing at
    // the end of the table would go unnoticed.
    EXPECT_EQ(next, 61u);
}

TEST(WindowSpecText, EverySpellingSetsItsKey) {
    // A boolean key per spelling form: camel, hyphenated, snake.
    EXPECT_TRUE(parsed(R"({"alwaysOnTop": true})").alwaysOnTop);
    // The hyphenated form is accepted for many keys, but the snake form is not general: min_width
    // is refused further down, while disable_input_accessory_view is taken.
    EXPECT_TRUE(parsed(R"({"always-on-top": true})").alwaysOnTop);
    EXPECT_TRUE(parsed(R"({"disable_input_accessory_view": true})").disableInputAccessoryView);
    EXPECT_TRUE(parsed(R"({"disable-input-accessory-view": true})").disableInputAccessoryView);
    // The fractional max-height is there to be accepted next to another hyphenated key; its value
    // is not compared.
    EXPECT_EQ(parsed(R"({"min-width": 380, "max-height": 9.5})").minWidth, 380.0);
    EXPECT_EQ(parsed(R"({"title-bar-style": "overlay"})").titleBarStyle, TitleBarStyle::Overlay);
    EXPECT_EQ(parsed(R"({"user-agent": "UA"})").userAgent, "UA");
    EXPECT_EQ(parsed(R"({"requested-by-scene-identifier": "s"})").requestedBySceneIdentifier, "s");
}

TEST(WindowSpecText, ReadsTheProgramWindow) {
    // One object with many keys at once, to show that they do not disturb each other. It mixes
    // plain values, nested objects, enum words and fractional or negative numbers.
    const WindowSpec spec = parsed(R"({"label":"main","url":"https://app.example.com/","title":"NESK",
        "width":1080,"height":780,"minWidth":380,"minHeight":560.5,"titleBarStyle":"Overlay",
        "x":10,"y":-20.25,"preventOverflow":{"width":4,"height":5},"trafficLightPosition":{"x":1,"y":2},
        "backgroundThrottling":"suspend","scrollBarStyle":"fluentOverlay","devtools":false,
        "dataDirectory":"data","proxyUrl":"socks5://127.0.0.1:9050",
        "windowEffects":{"effects":["sidebar"],"state":"active","radius":8,"color":"#123"}})");
    EXPECT_EQ(spec.url, WindowUrl::external("https://app.example.com/"));
    EXPECT_EQ(spec.width, 1080);
    EXPECT_EQ(spec.minHeight, 560.5);
    EXPECT_EQ(spec.y, -20.25);
    EXPECT_EQ(spec.titleBarStyle, TitleBarStyle::Overlay);
    EXPECT_EQ(spec.preventOverflow, PreventOverflow(PreventOverflowMargin{4, 5}));
    EXPECT_EQ(spec.trafficLightPosition, (LogicalPosition{1, 2}));
    EXPECT_EQ(spec.backgroundThrottling, BackgroundThrottling::Suspend);
    EXPECT_EQ(spec.scrollBarStyle, ScrollBarStyle::FluentOverlay);
    // An optional without a value is not equal to false, so this tells an explicit false from an
    // absent key.
    EXPECT_EQ(spec.devtools, false);
    EXPECT_EQ(spec.dataDirectory, std::filesystem::path("data"));
    EXPECT_EQ(spec.proxyUrl, "socks5://127.0.0.1:9050");
    // Fatal, since the lines below reach through the optional.
    ASSERT_TRUE(spec.windowEffects);
    EXPECT_EQ(spec.windowEffects->effects, std::vector<std::string>{"sidebar"});
    EXPECT_EQ(spec.windowEffects->radius, 8.0);
    // In the three-digit form each digit is doubled, so 1, 2, 3 become 0x11, 0x22, 0x33. Alpha is
    // 255 when the text gives none.
    EXPECT_EQ(spec.windowEffects->color, (Color{0x11, 0x22, 0x33, 255}));
}

TEST(WindowSpecText, UrlForms) {
    struct Case {
        const char* url;
        WindowUrl::Kind kind;
    } cases[] = {
        {"https://app.example.com/", WindowUrl::Kind::External},
        {"http://127.0.0.1:8080/x?y#z", WindowUrl::Kind::External},
        {"HTTPS://example.com/", WindowUrl::Kind::External},
        {"shell://localhost/index.html", WindowUrl::Kind::CustomScheme},
        {"https+x://host/", WindowUrl::Kind::CustomScheme},
        {"data:text/html,hi", WindowUrl::Kind::CustomScheme},
        {"index.html", WindowUrl::Kind::Packaged},
        {"/sub/page.html", WindowUrl::Kind::Packaged},
        {"", WindowUrl::Kind::Packaged},
    };
    // The scheme decides the kind. http and https in either case are external, another scheme is
    // custom, and text without one is a packaged path, even when it is empty. "https+x" is a
    // scheme of its own, so comparing just the first letters with https would sort it wrongly.
    for (const auto& c : cases) {
        const WindowSpec spec =
            parsed(std::string(R"({"url":)") + boost::json::serialize(boost::json::value(c.url)) + "}");
        EXPECT_EQ(spec.url.kind, c.kind) << c.url;
        EXPECT_EQ(spec.url.text, c.url);
    }
}

TEST(WindowSpecText, TitleBarStyleAndThemeWords) {
    struct Case {
        const char* value;
        TitleBarStyle style;
        std::optional<Theme> theme;
    } cases[] = {
        {R"("Overlay")", TitleBarStyle::Overlay, Theme::Light},
        {R"("OVERLAY")", TitleBarStyle::Overlay, Theme::Light},
        {R"("transparent")", TitleBarStyle::Transparent, Theme::Light},
        {R"("DARK")", TitleBarStyle::Visible, Theme::Dark},
        {R"("dark")", TitleBarStyle::Visible, Theme::Dark},
        {R"("purple")", TitleBarStyle::Visible, Theme::Light},
        {R"("")", TitleBarStyle::Visible, Theme::Light},
    };
    // Each word goes to both keys, so a word that belongs to one also shows what the other does
    // with a stranger. Unknown words are not errors here: the style becomes Visible and the theme
    // Light. Upper and lower case make no difference.
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(std::string(R"({"titleBarStyle":)") + c.value + "}").titleBarStyle, c.style) << c.value;
        EXPECT_EQ(parsed(std::string(R"({"theme":)") + c.value + "}").theme, c.theme) << c.value;
    }
    // null leaves the theme unset, which is not the same as the Light that an unknown word gives.
    EXPECT_EQ(parsed(R"({"theme":null})").theme, std::nullopt);
}

TEST(WindowSpecText, NullIsAbsentOnlyForOptionalKeys) {
    // A null must leave the same spec as leaving the key out. Keys that are not optional, such as
    // width and resizable, refuse null instead, as RefusedObjects shows.
    const WindowSpec spec = parsed(R"({"x":null,"userAgent":null,"devtools":null,"backgroundColor":null,
        "preventOverflow":null,"dataStoreIdentifier":null,"windowEffects":null,"backgroundThrottling":null})");
    EXPECT_EQ(spec, WindowSpec{});
}

TEST(WindowSpecText, BackgroundColourForms) {
    struct Case {
        const char* value;
        Color color;
    } cases[] = {
        {R"("#fff")", {255, 255, 255, 255}},
        {R"("#0a0B0d")", {0x0a, 0x0b, 0x0d, 255}},
        {R"("#01020304")", {1, 2, 3, 4}},
        {"[1,2,3]", {1, 2, 3, 255}},
        {"[1,2,3,0]", {1, 2, 3, 0}},
        {R"({"red":9,"green":8,"blue":7})", {9, 8, 7, 255}},
        {R"({"red":9,"green":8,"blue":7,"alpha":6})", {9, 8, 7, 6}},
    };
    // Colours come as hex text, as an array or as an object. Alpha may be left out in all three
    // forms and is then 255, while an explicit 0 is kept. Hex digits may mix upper and lower case.
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(std::string(R"({"backgroundColor":)") + c.value + "}").backgroundColor, c.color) << c.value;
    }
}

TEST(WindowSpecText, DataStoreIdentifierIsSixteenBytes) {
    const WindowSpec spec = parsed(R"({"dataStoreIdentifier":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]})");
    ASSERT_TRUE(spec.dataStoreIdentifier);
    // The last of the sixteen places holds the largest byte value, so this covers both the end of
    // the array and the top of the range.
    EXPECT_EQ((*spec.dataStoreIdentifier)[15], 255);
}

// Each row holds one mistake and the full message for it. A duplicate is named by the camel-case
// spelling, whichever spellings the text used and in whichever order. Nested objects are strict as
// well: trafficLightPosition refuses an unknown or repeated member. Unlike titleBarStyle and
// theme, the words for scrollBarStyle and backgroundThrottling must be known ones.
TEST(WindowSpecText, RefusedObjects) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"min-width":1,"minWidth":2})", "duplicate field `minWidth`"},
        {R"({"minWidth":1,"min-width":2})", "duplicate field `minWidth`"},
        {R"({"label":"a","label":"b"})", "duplicate field `label`"},
        {R"({"disable_input_accessory_view":true,"disableInputAccessoryView":true})",
         "duplicate field `disableInputAccessoryView`"},
        {R"({"width":null})", "invalid type: null, expected a number"},
        {R"({"resizable":null})", "invalid type: null, expected a boolean"},
        {R"({"resizable":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"center":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        {R"({"width":"800"})", R"(invalid type: string "800", expected a number)"},
        {R"({"title":false})", "invalid type: boolean `false`, expected a string"},
        {R"({"label":[]})", "invalid type: array, expected a string"},
        {R"({"devtools":{}})", "invalid type: object, expected a boolean"},
        {R"({"theme":1.5})", "invalid type: floating point `1.5`, expected a string"},
        {R"({"titleBarStyle":null})", "invalid type: null, expected a string"},
        {R"({"url":5})",
         "no form of the window URL matches integer `5`: expected a string holding a URL or a packaged path"},
        {R"({"url":null})",
         "no form of the window URL matches null: expected a string holding a URL or a packaged path"},
        {R"({"backgroundColor":"#ff"})",
         "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        {R"({"backgroundColor":"#fffff"})",
         "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        {R"({"backgroundColor":"#ggg"})",
         R"(invalid value: string "#ggg", expected a hex colour of hexadecimal digits)"},
        {R"({"backgroundColor":[1,2]})", "invalid length 2, expected an array of 3 or 4 colour channels"},
        {R"({"backgroundColor":[1,2,256]})", "invalid value: integer `256`, expected an integer from 0 to 255"},
        {R"({"backgroundColor":{"red":1,"green":2}})", "missing field `blue`"},
        {R"({"preventOverflow":{"width":-1,"height":0}})",
         "invalid value: integer `-1`, expected an integer from 0 to 4294967295"},
        {R"({"preventOverflow":"yes"})",
         R"(invalid type: string "yes", expected a boolean or an object with width and height)"},
        {R"({"trafficLightPosition":{"x":1,"z":2}})", "unknown field `z`, expected `x`, `y`"},
        {R"({"trafficLightPosition":{"x":1,"x":2}})", "duplicate field `x`"},
        {R"({"dataStoreIdentifier":[1,2,3]})", "invalid length 3, expected an array of 16 bytes"},
        {R"({"scrollBarStyle":"thin"})", "unknown variant `thin`, expected `default` or `fluentOverlay`"},
        {R"({"backgroundThrottling":"off"})",
         "unknown variant `off`, expected one of `disabled`, `throttle`, `suspend`"},
        {R"({"proxyUrl":"not a url"})", R"(invalid value: string "not a url", expected an absolute URL)"},
        {"[]", "invalid type: array, expected a window definition object"},
        {"null", "invalid type: null, expected a window definition object"},
        {R"("x")", R"(invalid type: string "x", expected a window definition object)"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.json), c.message) << c.json;
}

// A floating-point value is named by its shortest text that reads back the same, fixed or
// scientific, whichever is shorter, fixed on a tie; a whole number in fixed form gets ".0".
TEST(WindowSpecText, FloatingPointValuesAreNamedByTheirShortestText) {
    // The lengths are compared before ".0" is added. For 0.000123 both forms take 8 characters
    // (the other is 1.23e-04), so the tie goes to fixed. For 1e15 the fixed form needs 16 digits
    // against 5 characters. 12345678901234567890 takes 20 digits in fixed form and 22 characters
    // in scientific.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},
        {-3.25, "-3.25"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {123456.0, "123456.0"},
        {1234567.125, "1234567.125"},
        {0.1, "0.1"},
        {0.001, "0.001"},
        {0.000123, "0.000123"},
        {1e-4, "1e-04"},  // "0.0001" is one character longer
        {2.5e-7, "2.5e-07"},
        {1e15, "1e+15"},
        {1e20, "1e+20"},
        // Fixed is shorter, and then every digit is the stored value's, not the shortest one's.
        {12345678901234567890.0, "12345678901234567168.0"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases) {
        // JSON has no number for infinity, so the values go straight to describe instead of
        // through a text.
        EXPECT_EQ(json_read::describe(boost::json::value(value)), std::string("floating point `") + text + "`") << text;
    }
}

TEST(WindowSpecText, UnknownKeyListsEveryAcceptedSpelling) {
    // The message is checked in pieces: its beginning, a stretch from the middle that has a key
    // with three spellings, and its end. The count of quotes below covers what lies between them.
    const std::string message = error_of(R"({"frame":false})");
    const std::string head =
        "unknown field `frame`, expected `label`, `create`, `url`, `userAgent`, `user-agent`, "
        "`dragDropEnabled`, `drag-drop-enabled`, `center`, `x`, `y`, `width`, `height`, "
        "`minWidth`, `min-width`, ";
    EXPECT_EQ(message.substr(0, head.size()), head);
    const std::string tail =
        "`disableInputAccessoryView`, `disable-input-accessory-view`, "
        "`disable_input_accessory_view`, `dataDirectory`, `data-directory`, ";
    EXPECT_NE(message.find(tail), std::string::npos);
    const std::string end =
        "`requestedBySceneIdentifier`, `requested-by-scene-identifier`, "
        "`generalAutofillEnabled`, `general-autofill-enabled`";
    // Comparing the last characters also proves that nothing follows the final spelling.
    EXPECT_EQ(message.substr(message.size() - end.size()), end);
    std::size_t quoted = 0;
    for (char c : message) quoted += c == '`';
    // Each name stands between two backticks: the refused key plus 97 spellings makes 98 names,
    // hence 196 backticks.
    EXPECT_EQ(quoted, 2u * (1 + 97));
    // Spellings outside the list are unknown too, including a key's wrong case or form.
    EXPECT_EQ(error_of(R"({"min_width":1})").rfind("unknown field `min_width`, expected `label`", 0), 0u);
    // Keys are matched by exact spelling, unlike the words for theme and titleBarStyle, where case
    // is ignored.
    EXPECT_EQ(error_of(R"({"MinWidth":1})").rfind("unknown field `MinWidth`", 0), 0u);
    EXPECT_EQ(error_of(R"({"tit-le":"a"})").rfind("unknown field `tit-le`", 0), 0u);
    EXPECT_EQ(error_of(R"({"window-classname":"a"})").rfind("unknown field `window-classname`", 0), 0u);
}

TEST(WindowSpecText, StopsAtTheFirstErrorInDocumentOrder) {
    // The repeated key is refused before its value is even read, and before later syntax errors.
    EXPECT_EQ(error_of(R"({"width":1,"width":)"), "duplicate field `width`");
    // The first text breaks off right after the colon, yet gives the same message as the complete
    // one. The unknown key must therefore be refused before its value is read.
    EXPECT_EQ(error_of(R"({"frame":)"), error_of(R"({"frame":1})"));
    // Both members are wrong, and the earlier one is reported. Checking all the key names before
    // the values would give the other message.
    EXPECT_EQ(error_of(R"({"resizable":null,"frame":1})"), "invalid type: null, expected a boolean");
}

TEST(WindowSpecText, InvalidJsonGivesTheParserError) {
    // Spaces, tabs and line breaks around the object are allowed; other text after it is not, as
    // the next line shows.
    EXPECT_EQ(parsed(" \n{ \"center\" : true }\t\n").center, true);
    // Equal messages show that a second object and a stray letter are treated alike: both are
    // extra text after a finished value.
    EXPECT_EQ(error_of("{} {}"), error_of("{}x"));
    for (const char* text : {"", "{", R"({"width":})", "{} {}", R"({"width":1,})", "{'a':1}"}) {
        const std::string message = error_of(text);
        EXPECT_FALSE(message.empty()) << text;
        // Broken syntax must be reported as such. In the row with single quotes, for instance, the
        // name a must not be looked up as a key.
        EXPECT_EQ(message.find("unknown field"), std::string::npos) << text;
    }
}

TEST(WindowSpecText, ParsedValueFollowsTheSameRules) {
    // Spelling variants and letter case are handled alike on both ways in. A boost::json object
    // holds a key once, so one repeated in the same spelling can be refused only when reading from
    // text.
    EXPECT_EQ(*window_spec_from_json(boost::json::parse(R"({"min-width":5,"theme":"Dark"})")),
              *parse_window_spec(R"({"minWidth":5,"theme":"dark"})"));
    EXPECT_EQ(window_spec_from_json(boost::json::parse(R"({"frame":1})")).error, error_of(R"({"frame":1})"));
    EXPECT_EQ(window_spec_from_json(boost::json::parse("[1]")).error,
              "invalid type: array, expected a window definition object");
}

}  // namespace
}  // namespace nesk
