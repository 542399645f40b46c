// The URL Pattern standard's own conformance data (tests/data/urlpatterntestdata.json, from
// web-platform-tests) run against this library, entry by entry, with the expectations the
// data's own harness derives: constructor errors, the normalised component patterns, test(),
// and exec()'s input and groups per component.
//
// Entries the C++ API cannot express are left out, each for a stated reason; entries that
// fail because of a narrowing named in url_pattern.hpp are listed in kNarrowings, and such an
// entry that starts to pass fails the test, so the list stays true.
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "urlpattern/url_pattern.hpp"

namespace nesk::urlpattern {
namespace {

namespace json = boost::json;

constexpr std::array<const char*, 8> kComponents = {"protocol", "username", "password", "hostname",
                                                    "port",     "pathname", "search",   "hash"};

// Entries that fail by a documented narrowing (url_pattern.hpp, "Narrowings"), keyed by the
// entry's pattern and inputs as the data writes them (re-serialised).
const std::map<std::string, std::string> kNarrowings = {
    {R"([{"hostname":"xn--caf-dma.com"}] [{"hostname":"café.com"}])", "international domain names are refused"},
    {R"([{"hostname":"café.com"}] [{"hostname":"café.com"}])", "international domain names are refused"},
    {R"(["http://🚲.com/"] ["http://🚲.com/"])", "international domain names are refused"},
};

// What a browser's URL getters give for the base URLs the data's patterns use; the data's
// harness fills in expected component patterns from them.
struct BaseUrlParts {
    const char* protocol;
    const char* hostname;
    const char* port;
    const char* pathname;
    const char* search;
    const char* hash;
};
const std::map<std::string, BaseUrlParts> kBaseUrls = {
    {"https://example.com", {"https", "example.com", "", "/", "", ""}},
    {"https://example.com?query#hash", {"https", "example.com", "", "/", "query", "hash"}},
    {"https://example.com?otherquery#otherhash", {"https", "example.com", "", "/", "otherquery", "otherhash"}},
    {"https://example.com/foo/", {"https", "example.com", "", "/foo/", "", ""}},
    {"https://example.com:8080", {"https", "example.com", "8080", "/", "", ""}},
    {"https://example.com/foo", {"https", "example.com", "", "/foo", "", ""}},
    {"https://example.com/foo#baz", {"https", "example.com", "", "/foo", "", "baz"}},
    {"https://example.com/foo?bar", {"https", "example.com", "", "/foo", "bar", ""}},
    {"https://example.com/a/+/b", {"https", "example.com", "", "/a/+/b", "", ""}},
    {"https://example.com/?q=*&v=?&hmm={}&umm=()", {"https", "example.com", "", "/", "q=*&v=?&hmm={}&umm=()", ""}},
};

std::string base_url_part(const BaseUrlParts& parts, std::string_view component) {
    if (component == "protocol") return parts.protocol;
    if (component == "hostname") return parts.hostname;
    if (component == "port") return parts.port;
    if (component == "pathname") return parts.pathname;
    if (component == "search") return parts.search;
    return parts.hash;
}

// The data is JSON written for JavaScript: strings may hold lone UTF-16 surrogates, which the
// URLPattern API receives as U+FFFD (its arguments are USVStrings). The JSON reader needs
// proper UTF-8, so lone surrogate escapes become "\uFFFD" first.
std::string lone_surrogates_replaced(const std::string& text) {
    auto escape_at = [&](std::size_t i, unsigned lo, unsigned hi) {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
        const unsigned value = std::stoul(text.substr(i + 2, 4), nullptr, 16);
        return value >= lo && value <= hi;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (escape_at(i, 0xD800, 0xDBFF)) {
            if (escape_at(i + 6, 0xDC00, 0xDFFF)) {
                out += text.substr(i, 12);
                i += 11;
            } else {
                out += "\\uFFFD";
                i += 5;
            }
            continue;
        }
        if (escape_at(i, 0xDC00, 0xDFFF)) {
            out += "\\uFFFD";
            i += 5;
            continue;
        }
        out += text[i];
    }
    return out;
}

json::array load_data() {
    std::ifstream in(NESK_URLPATTERN_TEST_DATA, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return json::parse(lone_surrogates_replaced(buffer.str())).as_array();
}

std::string text(const json::value& v) { return std::string(v.as_string()); }

UrlPatternInit init_of(const json::object& object) {
    UrlPatternInit init;
    auto member = [&](const char* key, std::optional<std::string>& out) {
        if (const auto* v = object.if_contains(key)) out = text(*v);
    };
    member("protocol", init.protocol);
    member("username", init.username);
    member("password", init.password);
    member("hostname", init.hostname);
    member("port", init.port);
    member("pathname", init.pathname);
    member("search", init.search);
    member("hash", init.hash);
    member("baseURL", init.base_url);
    return init;
}

UrlPatternOptions options_of(const json::value& v) {
    UrlPatternOptions options;
    if (const auto* ignore = v.as_object().if_contains("ignoreCase")) {
        options.ignore_case = ignore->as_bool();
    }
    return options;
}

// Why an entry's constructor or matcher arguments have no C++ form, or nothing.
std::optional<std::string> inexpressible(const json::object& entry) {
    const json::array& pattern = entry.at("pattern").as_array();
    if (pattern.size() >= 2 && pattern[0].is_object() && pattern[1].is_string()) {
        return "a component dictionary with a separate base URL: the dictionary holds its own "
               "base URL, there is no such constructor";
    }
    if (pattern.size() == 3 && pattern[1].is_object()) {
        return "options before the base URL: no constructor takes that order";
    }
    if (const auto* inputs = entry.if_contains("inputs")) {
        const json::array& in = inputs->as_array();
        if (in.size() >= 2 && in[0].is_object()) {
            return "a component dictionary with a separate base URL as input: test() and exec() "
                   "take the base URL inside the dictionary";
        }
    }
    return std::nullopt;
}

UrlPattern construct(const json::array& pattern) {
    if (pattern.empty()) return UrlPattern(UrlPatternInit{});
    if (pattern[0].is_object()) {
        const UrlPatternOptions options = pattern.size() > 1 ? options_of(pattern[1]) : UrlPatternOptions{};
        return UrlPattern(init_of(pattern[0].as_object()), options);
    }
    const std::string string_form = text(pattern[0]);
    if (pattern.size() > 1 && pattern[1].is_string()) {
        const UrlPatternOptions options = pattern.size() > 2 ? options_of(pattern[2]) : UrlPatternOptions{};
        return UrlPattern(string_form, text(pattern[1]), options);
    }
    const UrlPatternOptions options = pattern.size() > 1 ? options_of(pattern[1]) : UrlPatternOptions{};
    return UrlPattern(string_form, options);
}

const std::string& component_pattern(const UrlPattern& p, std::string_view c) {
    if (c == "protocol") return p.protocol();
    if (c == "username") return p.username();
    if (c == "password") return p.password();
    if (c == "hostname") return p.hostname();
    if (c == "port") return p.port();
    if (c == "pathname") return p.pathname();
    if (c == "search") return p.search();
    return p.hash();
}

const UrlPatternComponentResult& component_result(const UrlPatternResult& r, std::string_view c) {
    if (c == "protocol") return r.protocol;
    if (c == "username") return r.username;
    if (c == "password") return r.password;
    if (c == "hostname") return r.hostname;
    if (c == "port") return r.port;
    if (c == "pathname") return r.pathname;
    if (c == "search") return r.search;
    return r.hash;
}

bool listed(const json::object& entry, const char* key, std::string_view component) {
    const auto* list = entry.if_contains(key);
    if (!list) return false;
    for (const json::value& v : list->as_array()) {
        if (v.as_string() == component) return true;
    }
    return false;
}

// The component pattern the data's harness expects when the entry does not spell it out.
std::string derived_pattern(const json::object& entry, std::string_view component, std::vector<std::string>& failures) {
    if (listed(entry, "exactly_empty_components", component)) return "";
    const json::array& pattern = entry.at("pattern").as_array();
    const json::object* init = !pattern.empty() && pattern[0].is_object() ? &pattern[0].as_object() : nullptr;
    std::optional<std::string> base;
    if (init && init->if_contains("baseURL") && !init->at("baseURL").as_string().empty()) {
        base = text(init->at("baseURL"));
    } else if (pattern.size() > 1 && pattern[1].is_string()) {
        base = text(pattern[1]);
    }
    if (init) {
        if (const auto* v = init->if_contains(component); v && !v->as_string().empty()) return text(*v);
        static const std::map<std::string_view, std::vector<std::string_view>> kEarlier = {
            {"protocol", {}},
            {"username", {}},
            {"password", {}},
            {"hostname", {"protocol"}},
            {"port", {"protocol", "hostname"}},
            {"pathname", {"protocol", "hostname", "port"}},
            {"search", {"protocol", "hostname", "port", "pathname"}},
            {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
        };
        for (std::string_view earlier : kEarlier.at(component)) {
            if (init->contains(earlier)) return "*";
        }
    }
    if (base && component != "username" && component != "password") {
        const auto known = kBaseUrls.find(*base);
        if (known == kBaseUrls.end()) {
            failures.push_back("no URL getter values recorded for base URL " + *base);
            return "*";
        }
        return base_url_part(known->second, component);
    }
    return "*";
}

std::string describe(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "undefined"; }

// Runs one entry; each mismatch with the data's expectations is one line.
std::vector<std::string> run_entry(const json::object& entry) {
    std::vector<std::string> failures;
    const json::array& pattern_args = entry.at("pattern").as_array();
    const json::value* expected_obj = entry.if_contains("expected_obj");
    if (expected_obj && expected_obj->is_string() && expected_obj->as_string() == "error") {
        try {
            construct(pattern_args);
            failures.push_back("constructor accepted a pattern the standard refuses");
        } catch (const UrlPatternError&) {}
        return failures;
    }
    std::optional<UrlPattern> pattern;
    try {
        pattern.emplace(construct(pattern_args));
    } catch (const UrlPatternError& error) {
        failures.push_back(std::string("constructor threw: ") + error.what());
        return failures;
    }
    for (const char* component : kComponents) {
        std::string expected;
        const json::value* given = expected_obj ? expected_obj->as_object().if_contains(component) : nullptr;
        expected = given ? text(*given) : derived_pattern(entry, component, failures);
        const std::string& actual = component_pattern(*pattern, component);
        if (actual != expected) {
            failures.push_back(std::string(component) + " pattern is \"" + actual + "\", expected \"" + expected +
                               "\"");
        }
    }

    const json::array& inputs = entry.at("inputs").as_array();
    auto run = [&](auto&& call) {
        if (inputs.empty()) return call(UrlPatternInit{});
        if (inputs[0].is_object()) return call(init_of(inputs[0].as_object()));
        if (inputs.size() > 1) return call(text(inputs[0]), std::optional<std::string>(text(inputs[1])));
        return call(text(inputs[0]), std::optional<std::string>());
    };
    const bool tested = run([&](auto&&... args) { return pattern->test(args...); });
    const std::optional<UrlPatternResult> result = run([&](auto&&... args) { return pattern->exec(args...); });

    const json::value& expected_match = entry.at("expected_match");
    const bool should_match = expected_match.is_object();
    if (tested != should_match) {
        failures.push_back(std::string("test() gave ") + (tested ? "true" : "false"));
    }
    if (result.has_value() != should_match) {
        failures.push_back(std::string("exec() gave ") + (result ? "a match" : "null"));
    }
    if (!should_match || !result) return failures;

    const json::object& match = expected_match.as_object();
    for (const char* component : kComponents) {
        std::string expected_input;
        std::map<std::string, std::optional<std::string>> expected_groups;
        if (const auto* given = match.if_contains(component)) {
            expected_input = text(given->at("input"));
            for (const auto& [name, value] : given->at("groups").as_object()) {
                expected_groups[std::string(name)] =
                    value.is_null() ? std::nullopt : std::optional<std::string>(text(value));
            }
        } else if (!listed(entry, "exactly_empty_components", component)) {
            expected_groups["0"] = "";
        }
        const UrlPatternComponentResult& actual = component_result(*result, component);
        if (actual.input != expected_input) {
            failures.push_back(std::string("exec() ") + component + " input is \"" + actual.input + "\", expected \"" +
                               expected_input + "\"");
        }
        std::map<std::string, std::optional<std::string>> actual_groups(actual.groups.begin(), actual.groups.end());
        if (actual_groups != expected_groups) {
            std::string line = std::string("exec() ") + component + " groups are {";
            for (const auto& [name, value] : actual_groups) line += name + ": " + describe(value) + ", ";
            line += "}, expected {";
            for (const auto& [name, value] : expected_groups) line += name + ": " + describe(value) + ", ";
            failures.push_back(line + "}");
        }
    }
    return failures;
}

std::string key_of(const json::object& entry) {
    std::string key = json::serialize(entry.at("pattern"));
    key += " ";
    key += entry.contains("inputs") ? json::serialize(entry.at("inputs")) : "-";
    return key;
}

TEST(UrlPatternConformance, EveryExpressibleEntryPassesButTheDocumentedNarrowings) {
    const json::array data = load_data();
    ASSERT_EQ(data.size(), 353u);
    std::size_t run = 0, passed = 0, narrowed = 0;
    std::vector<std::string> excluded;
    for (const json::value& value : data) {
        const json::object& entry = value.as_object();
        const std::string key = key_of(entry);
        if (const auto reason = inexpressible(entry)) {
            excluded.push_back(key + ": " + *reason);
            continue;
        }
        ++run;
        const std::vector<std::string> failures = run_entry(entry);
        const auto narrowing = kNarrowings.find(key);
        if (narrowing != kNarrowings.end()) {
            EXPECT_FALSE(failures.empty())
                << key << " passes now: take it off the narrowings (" << narrowing->second << ")";
            if (!failures.empty()) ++narrowed;
            continue;
        }
        if (failures.empty()) {
            ++passed;
            continue;
        }
        std::string all;
        for (const std::string& f : failures) all += "\n    " + f;
        ADD_FAILURE() << key << all;
    }
    EXPECT_EQ(excluded.size(), 3u);
    std::string excluded_list;
    for (const std::string& e : excluded) excluded_list += "\n  " + e;
    std::cout << "conformance: " << run << " of " << data.size() << " entries run, " << passed << " pass, " << narrowed
              << " fail by a documented narrowing; left out:" << excluded_list << "\n";
}

}  // namespace
}  // namespace nesk::urlpattern
