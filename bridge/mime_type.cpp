/*
 * Decides whether a text has the form of a MIME type by trimming it, splitting it at the first
 * slash, and checking both halves against the HTTP token characters.
 */
#include "bridge/mime_type.hpp"

#include "base/ascii.hpp"

namespace nesk::bridge {

namespace {

bool is_http_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_token_char(char c) {
    if (ascii_is_alnum(c)) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~': return true;
        default: return false;
    }
}

bool is_token(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!is_token_char(c)) return false;
    }
    return true;
}

}  // namespace

bool is_mime_type(std::string_view text) {
    while (!text.empty() && is_http_whitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_http_whitespace(text.back())) text.remove_suffix(1);

    std::size_t slash = text.find('/');
    // Also turns down "/html", whose type is empty.
    if (slash == std::string_view::npos || !is_token(text.substr(0, slash))) return false;
    std::string_view rest = text.substr(slash + 1);
    // With no semicolon, find gives npos and substr keeps the whole rest. "text/html ;x" yields
    // the subtype html, while "text/ html" fails because only trailing whitespace is trimmed.
    std::string_view sub = rest.substr(0, rest.find(';'));
    while (!sub.empty() && is_http_whitespace(sub.back())) sub.remove_suffix(1);
    return is_token(sub);
}

}  // namespace nesk::bridge
