#include "urlpattern/url_pattern_constructor_string.hpp"

#include <optional>
#include <string>
#include <vector>

#include "urlpattern/url_pattern_parts.hpp"

namespace nesk::urlpattern::detail {

namespace {

// Init lasts until a ":" shows that there is a protocol, and Authority until it is known whether
// user info precedes the host. Those two and Done store no component.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

// Single use: run consumes the state. It keeps a view of the input and a reference to the
// callback, so both must outlive it.
class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input, const std::function<bool(std::string_view)>& protocol_is_special)
        : input_(input), tokens_(tokenize(input, TokenizePolicy::Lenient)), protocol_is_special_(protocol_is_special) {}

    UrlPatternInit run() {
        while (token_index_ < tokens_.size()) {
            // Reset each round, because change_state and rewind set it to 0 after placing the
            // index themselves; the token there is then read in the new state.
            token_increment_ = 1;
            if (tokens_[token_index_].type == TokenType::End) {
                // The end was reached without a protocol, so the string is relative. It is reread
                // from the start as a hash, search or pathname.
                if (state_ == State::Init) {
                    rewind();
                    if (is_hash_prefix())
                        change_state(State::Hash, 1);
                    else if (is_search_prefix())
                        change_state(State::Search, 1);
                    else
                        change_state(State::Pathname, 0);
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::Authority) {
                    rewind_and_set_state(State::Hostname);
                    token_index_ += token_increment_;
                    continue;
                }
                change_state(State::Done, 0);
                break;
            }
            // Delimiters inside braces belong to the component, so "{a/b}" is not split at its
            // slash.
            if (tokens_[token_index_].type == TokenType::Open) {
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            if (group_depth_ > 0) {
                if (tokens_[token_index_].type == TokenType::Close) {
                    --group_depth_;
                } else {
                    token_index_ += token_increment_;
                    continue;
                }
            }
            step();
            token_index_ += token_increment_;
        }
        // A hostname without a port means the default port. Left unset, the port would become a
        // wildcard later.
        if (result_.hostname && !result_.port) result_.port = "";
        return result_;
    }

private:
    void step() {
        switch (state_) {
            case State::Init:
                // Only a plain ":" counts. The colon of a group such as ":id" is part of a name
                // token, so "/books/:id" stays in Init.
                if (is_char(token_index_, ":")) rewind_and_set_state(State::Protocol);
                break;
            case State::Protocol:
                if (is_char(token_index_, ":")) {
                    // Asked before change_state moves component_start_, while the component string
                    // is still the protocol.
                    protocol_special_ = protocol_is_special_(make_component_string());
                    State next = State::Pathname;
                    std::size_t skip = 1;
                    // "//" leads to an authority for any scheme. Without it a special scheme still
                    // has one ("https:example.com"), while "data:foo" goes straight to the
                    // pathname.
                    if (is_char(token_index_ + 1, "/") && is_char(token_index_ + 2, "/")) {
                        next = State::Authority;
                        skip = 3;
                    } else if (protocol_special_) {
                        next = State::Authority;
                    }
                    change_state(next, skip);
                }
                break;
            case State::Authority:
                // An "@" shows that the text so far was user info, so it is reread from Username;
                // a "/", "?" or "#" first means there was none.
                if (is_char(token_index_, "@")) {
                    rewind_and_set_state(State::Username);
                } else if (is_char(token_index_, "/") || is_search_prefix() || is_hash_prefix()) {
                    rewind_and_set_state(State::Hostname);
                }
                break;
            case State::Username:
                if (is_char(token_index_, ":"))
                    change_state(State::Password, 1);
                else if (is_char(token_index_, "@"))
                    change_state(State::Hostname, 1);
                break;
            case State::Password:
                if (is_char(token_index_, "@")) change_state(State::Hostname, 1);
                break;
            case State::Hostname:
                // Colons inside brackets are part of an IPv6 address: in "[::1]:80" only the last
                // one, at depth 0, starts the port.
                if (is_char(token_index_, "["))
                    ++ipv6Depth_;
                else if (is_char(token_index_, "]"))
                    --ipv6Depth_;
                else if (is_char(token_index_, ":") && ipv6Depth_ == 0)
                    change_state(State::Port, 1);
                else if (is_char(token_index_, "/"))
                    change_state(State::Pathname, 0);
                else if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Port:
                // A skip of 0 leaves the "/" in the pathname, whereas "?" and "#" are dropped with
                // a skip of 1.
                if (is_char(token_index_, "/"))
                    change_state(State::Pathname, 0);
                else if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Pathname:
                if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Search:
                if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Hash:
            case State::Done: break;
        }
    }

    std::optional<std::string>* field(State state) {
        switch (state) {
            case State::Protocol: return &result_.protocol;
            case State::Username: return &result_.username;
            case State::Password: return &result_.password;
            case State::Hostname: return &result_.hostname;
            case State::Port: return &result_.port;
            case State::Pathname: return &result_.pathname;
            case State::Search: return &result_.search;
            case State::Hash: return &result_.hash;
            default: return nullptr;
        }
    }

    static bool among(State s, std::initializer_list<State> states) {
        for (State candidate : states) {
            if (s == candidate) return true;
        }
        return false;
    }

    // The component must be stored first, since its bounds come from component_start_ and
    // token_index_, which change below. The skip passes over the delimiter.
    void change_state(State next, std::size_t skip) {
        if (auto* f = field(state_)) *f = make_component_string();
        // Components that were passed over become explicitly empty. Those before a relative
        // pattern stay unset so that a base URL can supply them, as do those after the last one
        // given.
        if (state_ != State::Init && next != State::Done) {
            using enum State;
            if (among(state_, {Protocol, Authority, Username, Password}) &&
                among(next, {Port, Pathname, Search, Hash}) && !result_.hostname) {
                result_.hostname = "";
            }
            if (among(state_, {Protocol, Authority, Username, Password, Hostname, Port}) &&
                among(next, {Search, Hash}) && !result_.pathname) {
                result_.pathname = protocol_special_ ? "/" : "";
            }
            if (among(state_, {Protocol, Authority, Username, Password, Hostname, Port, Pathname}) && next == Hash &&
                !result_.search) {
                result_.search = "";
            }
        }
        state_ = next;
        token_index_ += skip;
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    void rewind() {
        token_index_ = component_start_;
        token_increment_ = 0;
    }
    void rewind_and_set_state(State state) {
        rewind();
        state_ = state;
    }

    // Beyond the end this yields the last token, so looking ahead for "//" needs no bounds check.
    const Token& safe_token(std::size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }

    // The type test keeps syntax tokens from passing as delimiters. An escaped character does
    // count, so "\?" can start the search.
    bool is_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        return token.value == value && (token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
                                        token.type == TokenType::InvalidChar);
    }

    // "?" is also the optional modifier. After a name, regexp, "}" or "*" it modifies that item,
    // as in ":id?"; after anything else, as in "/a?b", it starts the search.
    bool is_search_prefix() const {
        if (is_char(token_index_, "?")) return true;
        if (tokens_[token_index_].value != "?") return false;
        if (token_index_ == 0) return true;
        const TokenType previous = safe_token(token_index_ - 1).type;
        return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
               previous != TokenType::Asterisk;
    }
    bool is_hash_prefix() const { return is_char(token_index_, "#"); }

    // Cuts from the original input by token offsets, so escapes and braces survive for the later
    // compile. The current token is excluded.
    std::string make_component_string() const {
        const std::size_t end = tokens_[token_index_].index;
        const std::size_t start = safe_token(component_start_).index;
        if (start > end) return {};
        return std::string(input_.substr(start, end - start));
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    const std::function<bool(std::string_view)>& protocol_is_special_;
    UrlPatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    std::size_t token_increment_ = 1;
    std::size_t group_depth_ = 0;
    long ipv6Depth_ = 0;
    // Set when the protocol ends and read by change_state to choose the default pathname.
    bool protocol_special_ = false;
    State state_ = State::Init;
};

}  // namespace

UrlPatternInit parse_constructor_string(std::string_view input,
                                        const std::function<bool(std::string_view)>& protocol_is_special) {
    return ConstructorStringParser(input, protocol_is_special).run();
}

}  // namespace nesk::urlpattern::detail
