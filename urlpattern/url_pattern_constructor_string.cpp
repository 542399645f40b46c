#include "urlpattern/url_pattern_constructor_string.hpp"

#include <optional>
#include <string>
#include <vector>

#include "urlpattern/url_pattern_parts.hpp"

namespace nesk::urlpattern::detail {

namespace {

enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname,
                   Search, Hash, Done };

class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input,
                            const std::function<bool(std::string_view)>& protocolIsSpecial)
        : input_(input),
          tokens_(tokenize(input, TokenizePolicy::Lenient)),
          protocolIsSpecial_(protocolIsSpecial) {}

    UrlPatternInit run() {
        while (tokenIndex_ < tokens_.size()) {
            tokenIncrement_ = 1;
            if (tokens_[tokenIndex_].type == TokenType::End) {
                if (state_ == State::Init) {
                    rewind();
                    if (is_hash_prefix()) change_state(State::Hash, 1);
                    else if (is_search_prefix()) change_state(State::Search, 1);
                    else change_state(State::Pathname, 0);
                    tokenIndex_ += tokenIncrement_;
                    continue;
                }
                if (state_ == State::Authority) {
                    rewind_and_set_state(State::Hostname);
                    tokenIndex_ += tokenIncrement_;
                    continue;
                }
                change_state(State::Done, 0);
                break;
            }
            if (tokens_[tokenIndex_].type == TokenType::Open) {
                ++groupDepth_;
                tokenIndex_ += tokenIncrement_;
                continue;
            }
            if (groupDepth_ > 0) {
                if (tokens_[tokenIndex_].type == TokenType::Close) {
                    --groupDepth_;
                } else {
                    tokenIndex_ += tokenIncrement_;
                    continue;
                }
            }
            step();
            tokenIndex_ += tokenIncrement_;
        }
        if (result_.hostname && !result_.port) result_.port = "";
        return result_;
    }

private:
    void step() {
        switch (state_) {
            case State::Init:
                if (is_char(tokenIndex_, ":")) rewind_and_set_state(State::Protocol);
                break;
            case State::Protocol:
                if (is_char(tokenIndex_, ":")) {
                    protocolSpecial_ = protocolIsSpecial_(make_component_string());
                    State next = State::Pathname;
                    std::size_t skip = 1;
                    if (is_char(tokenIndex_ + 1, "/") && is_char(tokenIndex_ + 2, "/")) {
                        next = State::Authority;
                        skip = 3;
                    } else if (protocolSpecial_) {
                        next = State::Authority;
                    }
                    change_state(next, skip);
                }
                break;
            case State::Authority:
                if (is_char(tokenIndex_, "@")) {
                    rewind_and_set_state(State::Username);
                } else if (is_char(tokenIndex_, "/") || is_search_prefix() || is_hash_prefix()) {
                    rewind_and_set_state(State::Hostname);
                }
                break;
            case State::Username:
                if (is_char(tokenIndex_, ":")) change_state(State::Password, 1);
                else if (is_char(tokenIndex_, "@")) change_state(State::Hostname, 1);
                break;
            case State::Password:
                if (is_char(tokenIndex_, "@")) change_state(State::Hostname, 1);
                break;
            case State::Hostname:
                if (is_char(tokenIndex_, "[")) ++ipv6Depth_;
                else if (is_char(tokenIndex_, "]")) --ipv6Depth_;
                else if (is_char(tokenIndex_, ":") && ipv6Depth_ == 0) change_state(State::Port, 1);
                else if (is_char(tokenIndex_, "/")) change_state(State::Pathname, 0);
                else if (is_search_prefix()) change_state(State::Search, 1);
                else if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Port:
                if (is_char(tokenIndex_, "/")) change_state(State::Pathname, 0);
                else if (is_search_prefix()) change_state(State::Search, 1);
                else if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Pathname:
                if (is_search_prefix()) change_state(State::Search, 1);
                else if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Search:
                if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Hash:
            case State::Done:
                break;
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

    void change_state(State next, std::size_t skip) {
        if (auto* f = field(state_)) *f = make_component_string();
        if (state_ != State::Init && next != State::Done) {
            using enum State;
            if (among(state_, {Protocol, Authority, Username, Password}) &&
                among(next, {Port, Pathname, Search, Hash}) && !result_.hostname) {
                result_.hostname = "";
            }
            if (among(state_, {Protocol, Authority, Username, Password, Hostname, Port}) &&
                among(next, {Search, Hash}) && !result_.pathname) {
                result_.pathname = protocolSpecial_ ? "/" : "";
            }
            if (among(state_, {Protocol, Authority, Username, Password, Hostname, Port, Pathname}) &&
                next == Hash && !result_.search) {
                result_.search = "";
            }
        }
        state_ = next;
        tokenIndex_ += skip;
        componentStart_ = tokenIndex_;
        tokenIncrement_ = 0;
    }

    void rewind() {
        tokenIndex_ = componentStart_;
        tokenIncrement_ = 0;
    }
    void rewind_and_set_state(State state) {
        rewind();
        state_ = state;
    }

    const Token& safe_token(std::size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }

    bool is_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        return token.value == value &&
               (token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
                token.type == TokenType::InvalidChar);
    }

    bool is_search_prefix() const {
        if (is_char(tokenIndex_, "?")) return true;
        if (tokens_[tokenIndex_].value != "?") return false;
        if (tokenIndex_ == 0) return true;
        const TokenType previous = safe_token(tokenIndex_ - 1).type;
        return previous != TokenType::Name && previous != TokenType::Regexp &&
               previous != TokenType::Close && previous != TokenType::Asterisk;
    }
    bool is_hash_prefix() const { return is_char(tokenIndex_, "#"); }

    std::string make_component_string() const {
        const std::size_t end = tokens_[tokenIndex_].index;
        const std::size_t start = safe_token(componentStart_).index;
        if (start > end) return {};
        return std::string(input_.substr(start, end - start));
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    const std::function<bool(std::string_view)>& protocolIsSpecial_;
    UrlPatternInit result_;
    std::size_t componentStart_ = 0;
    std::size_t tokenIndex_ = 0;
    std::size_t tokenIncrement_ = 1;
    std::size_t groupDepth_ = 0;
    long ipv6Depth_ = 0;
    bool protocolSpecial_ = false;
    State state_ = State::Init;
};

}  // namespace

UrlPatternInit parse_constructor_string(
    std::string_view input, const std::function<bool(std::string_view)>& protocolIsSpecial) {
    return ConstructorStringParser(input, protocolIsSpecial).run();
}

}  // namespace nesk::urlpattern::detail
