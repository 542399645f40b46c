#include "urlpattern/url_pattern_regex.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/ascii.hpp"
#include "urlpattern/url_pattern_error.hpp"
#include "urlpattern/url_pattern_unicode_tables.hpp"

namespace nesk::urlpattern::detail {

namespace {

constexpr char32_t kLongS = 0x17F;    // folds to "s"
constexpr char32_t kKelvin = 0x212A;  // folds to "k"

// A set of code points as far as an ASCII subject can tell: its ASCII members, and whether it
// holds the two non-ASCII code points that case-fold to ASCII.
struct CharSet {
    std::bitset<128> ascii;
    bool long_s = false;
    bool kelvin = false;

    void add(char32_t c) {
        if (c < 128) ascii.set(c);
        if (c == kLongS) long_s = true;
        if (c == kKelvin) kelvin = true;
    }
    void add_range(char32_t first, char32_t last) {
        for (char32_t c = first; c <= std::min<char32_t>(last, 127); ++c) ascii.set(c);
        if (first <= kLongS && kLongS <= last) long_s = true;
        if (first <= kKelvin && kKelvin <= last) kelvin = true;
    }
    CharSet& operator|=(const CharSet& o) {
        ascii |= o.ascii;
        long_s |= o.long_s;
        kelvin |= o.kelvin;
        return *this;
    }
    CharSet& operator&=(const CharSet& o) {
        ascii &= o.ascii;
        long_s &= o.long_s;
        kelvin &= o.kelvin;
        return *this;
    }
    CharSet& subtract(const CharSet& o) {
        ascii &= ~o.ascii;
        long_s &= !o.long_s;
        kelvin &= !o.kelvin;
        return *this;
    }
};

std::bitset<128> upper_letters() {
    std::bitset<128> b;
    for (char c = 'A'; c <= 'Z'; ++c) b.set(static_cast<unsigned char>(c));
    return b;
}

// Simple case folding, as ECMAScript's "v" flag with "i" applies it to every class operand.
CharSet case_folded(CharSet set) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (set.ascii.test(static_cast<unsigned char>(c))) {
            set.ascii.set(static_cast<unsigned char>(ascii_lower(c)));
        }
    }
    set.ascii &= ~upper_letters();
    if (set.long_s) set.ascii.set('s');
    if (set.kelvin) set.ascii.set('k');
    set.long_s = set.kelvin = false;
    return set;
}

// The parse tree.
struct Node {
    enum class Kind { Empty, Set, Sequence, Alternation, Group, Repeat, Assertion };
    Kind kind = Kind::Empty;
    CharSet set;
    std::vector<Node> children;
    int capture = -1;  // a capturing group's number, from 0
    std::size_t min = 0, max = 0;
    bool unbounded = false, greedy = true;
    Regex::Op assertion = Regex::Op::Begin;
};

// The capture numbers inside `n`, [first, last), which are consecutive; first == last for none.
void captures_in(const Node& n, int& first, int& last) {
    if (n.kind == Node::Kind::Group && n.capture >= 0) {
        if (first == last) first = n.capture;
        last = n.capture + 1;
    }
    for (const Node& child : n.children) captures_in(child, first, last);
}

bool nullable(const Node& n) {
    switch (n.kind) {
        case Node::Kind::Set: return false;
        case Node::Kind::Sequence: return std::all_of(n.children.begin(), n.children.end(), nullable);
        case Node::Kind::Alternation: return std::any_of(n.children.begin(), n.children.end(), nullable);
        case Node::Kind::Group: return nullable(n.children[0]);
        case Node::Kind::Repeat: return n.min == 0 || nullable(n.children[0]);
        case Node::Kind::Empty:
        case Node::Kind::Assertion: return true;
    }
    return true;
}

class Parser {
public:
    Parser(std::string_view source, bool ignore_case) : s_(source), icase_(ignore_case) {}

    Node run() {
        for (char c : s_) {
            if (static_cast<unsigned char>(c) >= 0x80) fail("a non-ASCII character");
        }
        Node n = disjunction();
        if (i_ != s_.size()) fail(s_[i_] == ')' ? "an unmatched \")\"" : "unexpected text");
        return n;
    }
    std::size_t groups() const { return groups_; }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw UrlPatternError("invalid regular expression \"" + std::string(s_) + "\": " + what + " at offset " +
                              std::to_string(i_));
    }
    [[noreturn]] void refuse(const std::string& what) const {
        throw UrlPatternError("regular expression \"" + std::string(s_) + "\" uses " + what +
                              ", which URL patterns here do not support");
    }

    bool at_end() const { return i_ >= s_.size(); }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
    bool eat(char c) {
        if (peek() != c || at_end()) return false;
        ++i_;
        return true;
    }
    bool eat(std::string_view text) {
        if (s_.substr(i_, text.size()) != text) return false;
        i_ += text.size();
        return true;
    }

    Node disjunction() {
        if (++depth_ > 64) refuse("groups nested more than 64 deep");
        Node alt{Node::Kind::Alternation};
        alt.children.push_back(alternative());
        while (eat('|')) alt.children.push_back(alternative());
        --depth_;
        if (alt.children.size() == 1) return std::move(alt.children[0]);
        return alt;
    }

    Node alternative() {
        Node seq{Node::Kind::Sequence};
        while (!at_end() && peek() != '|' && peek() != ')') seq.children.push_back(term());
        return seq;
    }

    Node term() {
        const char c = peek();
        if (c == '^' || c == '$') {
            ++i_;
            Node a{Node::Kind::Assertion};
            a.assertion = c == '^' ? Regex::Op::Begin : Regex::Op::End;
            no_quantifier();
            return a;
        }
        if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
            i_ += 2;
            Node a{Node::Kind::Assertion};
            a.assertion = c == '\\' && s_[i_ - 1] == 'b' ? Regex::Op::WordBoundary : Regex::Op::NotWordBoundary;
            no_quantifier();
            return a;
        }
        Node a = atom();
        return quantified(std::move(a));
    }

    void no_quantifier() {
        const char c = peek();
        if (c == '*' || c == '+' || c == '?' || c == '{') fail("a quantifier after an assertion");
    }

    std::optional<std::size_t> number() {
        std::size_t start = i_;
        std::size_t value = 0;
        while (ascii_is_digit(peek()) && !at_end()) {
            value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(peek() - '0'), 1'000'000'000);
            ++i_;
        }
        if (i_ == start) return std::nullopt;
        return value;
    }

    Node quantified(Node atom) {
        std::size_t min = 0, max = 0;
        bool unbounded = false;
        const char c = peek();
        if (c == '*') {
            ++i_;
            unbounded = true;
        } else if (c == '+') {
            ++i_;
            min = 1;
            unbounded = true;
        } else if (c == '?') {
            ++i_;
            max = 1;
        } else if (c == '{') {
            ++i_;
            const auto low = number();
            if (!low) fail("a lone \"{\"");
            min = max = *low;
            if (eat(',')) {
                if (const auto high = number()) {
                    max = *high;
                } else {
                    unbounded = true;
                }
            }
            if (!eat('}')) fail("a lone \"{\"");
            if (!unbounded && max < min) fail("numbers out of order in a quantifier");
            if (min > Regex::kMaxRepeat || (!unbounded && max > Regex::kMaxRepeat)) {
                refuse("a repetition count above " + std::to_string(Regex::kMaxRepeat));
            }
        } else {
            return atom;
        }
        Node r{Node::Kind::Repeat};
        r.min = min;
        r.max = max;
        r.unbounded = unbounded;
        r.greedy = !eat('?');
        r.children.push_back(std::move(atom));
        const char next = peek();
        if (next == '*' || next == '+' || next == '?' || next == '{') fail("nothing to repeat");
        return r;
    }

    Node set_node(CharSet set) {
        Node n{Node::Kind::Set};
        n.set = set;
        return n;
    }

    Node atom() {
        const char c = peek();
        switch (c) {
            case '(': return group();
            case '[': {
                ++i_;
                return set_node(class_body());
            }
            case '.': {
                ++i_;
                CharSet all;
                all.add_range(0, 0x10FFFF);
                all.ascii.reset('\n');
                all.ascii.reset('\r');
                return set_node(all);
            }
            case '\\': return set_node(atom_escape());
            case '*':
            case '+':
            case '?': fail("nothing to repeat");
            case '{': fail("a lone \"{\"");
            case '}': fail("a lone \"}\"");
            case ']': fail("a lone \"]\"");
            default: break;
        }
        ++i_;
        CharSet one;
        one.add(static_cast<unsigned char>(c));
        return set_node(one);
    }

    Node group() {
        ++i_;  // (
        Node g{Node::Kind::Group};
        if (eat('?')) {
            if (eat(':')) {
                // non-capturing
            } else if (peek() == '=' || peek() == '!') {
                refuse("a lookahead");
            } else if (peek() == '<' && (peek(1) == '=' || peek(1) == '!')) {
                refuse("a lookbehind");
            } else if (peek() == '<') {
                refuse("a named group");
            } else if (ascii_is_alpha(peek()) || peek() == '-') {
                refuse("a modifier group");
            } else {
                fail("an invalid group");
            }
        } else {
            g.capture = static_cast<int>(groups_++);
        }
        g.children.push_back(disjunction());
        if (!eat(')')) fail("an unterminated group");
        return g;
    }

    static bool is_syntax_character(char c) {
        return std::string_view("^$\\.*+?()[]{}|").find(c) != std::string_view::npos;
    }

    std::uint32_t hex_digits(std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const int digit = ascii_hex_value(peek());
            if (digit < 0 || at_end()) fail("an invalid escape");
            value = value * 16 + static_cast<std::uint32_t>(digit);
            ++i_;
        }
        return value;
    }

    // After "\u": the code point of a \uHHHH (a surrogate pair written as two escapes is one
    // code point) or \u{H...} escape.
    char32_t unicode_escape() {
        if (eat('{')) {
            std::uint32_t value = 0;
            std::size_t digits = 0;
            while (ascii_hex_value(peek()) >= 0 && !at_end()) {
                value =
                    std::min<std::uint32_t>(value * 16 + static_cast<std::uint32_t>(ascii_hex_value(peek())), 0x110000);
                ++i_;
                ++digits;
            }
            if (digits == 0 || value > 0x10FFFF || !eat('}')) fail("an invalid escape");
            return value;
        }
        const std::uint32_t unit = hex_digits(4);
        if (unit >= 0xD800 && unit <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
            const std::size_t save = i_;
            i_ += 2;
            bool four = true;
            for (std::size_t k = 0; k < 4; ++k) four = four && ascii_hex_value(peek(k)) >= 0;
            if (four) {
                const std::uint32_t trail = hex_digits(4);
                if (trail >= 0xDC00 && trail <= 0xDFFF) {
                    return 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00);
                }
            }
            i_ = save;
        }
        return unit;
    }

    // A CharacterEscape (the "\" already read); `in_class` adds the escapes only a class allows.
    char32_t character_escape(bool in_class) {
        const char c = peek();
        if (at_end()) fail("\"\\\" at the end");
        ++i_;
        switch (c) {
            case 'f': return 0x0C;
            case 'n': return 0x0A;
            case 'r': return 0x0D;
            case 't': return 0x09;
            case 'v': return 0x0B;
            case 'c':
                if (!ascii_is_alpha(peek()) || at_end()) fail("an invalid escape");
                return static_cast<char32_t>(s_[i_++]) % 32;
            case '0':
                if (ascii_is_digit(peek()) && !at_end()) fail("an invalid escape");
                return 0;
            case 'x': return hex_digits(2);
            case 'u': return unicode_escape();
            default: break;
        }
        if (is_syntax_character(c) || c == '/') return static_cast<unsigned char>(c);
        if (in_class) {
            if (c == 'b') return 0x08;
            if (std::string_view("&-!#%,:;<=>@`~").find(c) != std::string_view::npos) {
                return static_cast<unsigned char>(c);
            }
        }
        if (ascii_is_digit(c)) refuse("a backreference");
        if (c == 'k') fail("a backreference to a named group");
        fail(std::string("an invalid escape \"\\") + c + "\"");
    }

    CharSet folded(const CharSet& set) const { return icase_ ? case_folded(set) : set; }

    // Every code point not in `set`; with "i", every case-folded one.
    CharSet complement(const CharSet& set) const {
        CharSet all;
        all.add_range(0, 0x10FFFF);
        return folded(all).subtract(set);
    }

    CharSet property(bool negated) {
        if (!eat('{')) fail("an invalid property escape");
        const std::size_t start = i_;
        while (!at_end() && peek() != '}') ++i_;
        if (at_end()) fail("an invalid property escape");
        const std::string_view text = s_.substr(start, i_ - start);
        ++i_;
        std::string_view name = text;
        const auto* table = &kBinaryProperties[0];
        std::size_t table_size = kBinaryProperties.size();
        if (const auto eq = text.find('='); eq != std::string_view::npos) {
            const std::string_view key = text.substr(0, eq);
            name = text.substr(eq + 1);
            if (key == "General_Category" || key == "gc") {
                table = &kGeneralCategories[0];
                table_size = kGeneralCategories.size();
            } else if (key == "Script" || key == "sc" || key == "Script_Extensions" || key == "scx") {
                refuse("a script property");
            } else {
                fail("an unknown property");
            }
        }
        const AsciiProperty* found = nullptr;
        for (std::size_t k = 0; k < table_size; ++k) {
            if (table[k].name == name) found = &table[k];
        }
        if (!found && table == &kBinaryProperties[0]) {
            for (const AsciiProperty& p : kGeneralCategories) {
                if (p.name == name) found = &p;
            }
        }
        if (!found) {
            static constexpr std::string_view kStrings[] = {"Basic_Emoji",
                                                            "Emoji_Keycap_Sequence",
                                                            "RGI_Emoji_Modifier_Sequence",
                                                            "RGI_Emoji_Flag_Sequence",
                                                            "RGI_Emoji_Tag_Sequence",
                                                            "RGI_Emoji_ZWJ_Sequence",
                                                            "RGI_Emoji"};
            if (!negated && table == &kBinaryProperties[0] &&
                std::find(std::begin(kStrings), std::end(kStrings), name) != std::end(kStrings)) {
                refuse("a property of strings");
            }
            fail("an unknown or unsupported property \"" + std::string(text) + "\"");
        }
        CharSet set;
        for (std::size_t c = 0; c < 128; ++c) {
            if ((found->ascii[c / 64] >> (c % 64)) & 1U) set.ascii.set(c);
        }
        set.long_s = found->long_s;
        set.kelvin = found->kelvin;
        set = folded(set);
        return negated ? complement(set) : set;
    }

    // \d \D \s \S \w \W \p{} \P{} (the "\" and the letter already read), or none.
    std::optional<CharSet> class_escape(char letter) {
        CharSet set;
        switch (letter) {
            case 'd':
            case 'D': set.add_range('0', '9'); break;
            case 's':
            case 'S':
                set.add_range(0x09, 0x0D);
                set.add(' ');
                break;
            case 'w':
            case 'W':
                set.add_range('0', '9');
                set.add_range('A', 'Z');
                set.add_range('a', 'z');
                set.add('_');
                // With "i", the word characters take in what folds to them.
                if (icase_) set.long_s = set.kelvin = true;
                set = folded(set);
                break;
            case 'p': return property(false);
            case 'P': return property(true);
            default: return std::nullopt;
        }
        return ascii_is_upper(letter) ? complement(set) : set;
    }

    CharSet atom_escape() {
        ++i_;  // backslash
        const char letter = peek();
        if (!at_end() && std::string_view("dDsSwWpP").find(letter) != std::string_view::npos) {
            ++i_;
            return *class_escape(letter);
        }
        CharSet one;
        one.add(character_escape(false));
        return one;
    }

    // Inside a class ("[" already read): the contents and the closing "]".
    CharSet class_body() {
        if (++depth_ > 64) refuse("classes nested more than 64 deep");
        const bool negate = eat('^');
        CharSet result = class_contents();
        if (!eat(']')) fail("an unterminated class");
        --depth_;
        return negate ? complement(result) : result;
    }

    static bool reserved_double(char a, char b) {
        return a == b && std::string_view("&!#$%*+,.:;<=>?@^`~").find(a) != std::string_view::npos;
    }

    // A ClassSetCharacter, or none when the next thing is an operand of another kind.
    std::optional<char32_t> class_set_character() {
        const char c = peek();
        if (at_end()) fail("an unterminated class");
        if (c == '\\') {
            const char next = peek(1);
            if (std::string_view("dDsSwWpPq").find(next) != std::string_view::npos && next) {
                return std::nullopt;
            }
            ++i_;
            return character_escape(true);
        }
        if (c == '[') return std::nullopt;
        if (reserved_double(c, peek(1))) fail("a reserved double punctuator in a class");
        if (std::string_view("()[]{}/-\\|").find(c) != std::string_view::npos) {
            fail(std::string("an unescaped \"") + c + "\" in a class");
        }
        ++i_;
        return static_cast<unsigned char>(c);
    }

    // A ClassSetOperand other than a single character.
    CharSet nested_operand() {
        if (eat('[')) return class_body();
        ++i_;  // backslash
        const char letter = peek();
        ++i_;
        if (letter == 'q') return string_disjunction();
        const auto set = class_escape(letter);
        return *set;
    }

    CharSet string_disjunction() {
        if (!eat('{')) fail("an invalid \\q escape");
        CharSet set;
        std::size_t length = 0;
        for (;;) {
            if (eat('}')) break;
            if (eat('|')) {
                if (length != 1) refuse("strings in a class");
                length = 0;
                continue;
            }
            const auto c = class_set_character();
            if (!c) fail("an invalid \\q escape");
            set.add(*c);
            ++length;
        }
        if (length != 1) refuse("strings in a class");
        return folded(set);
    }

    CharSet operand(bool& was_character, char32_t& character) {
        if (const auto c = class_set_character()) {
            was_character = true;
            character = *c;
            CharSet one;
            one.add(*c);
            return folded(one);
        }
        was_character = false;
        return nested_operand();
    }

    CharSet class_contents() {
        CharSet result;
        if (peek() == ']') return result;
        bool was_character = false;
        char32_t first = 0;
        CharSet left = operand(was_character, first);
        const bool range_first = was_character && peek() == '-' && peek(1) != '-';
        if (!range_first && (s_.substr(i_, 2) == "&&" || s_.substr(i_, 2) == "--")) {
            const bool intersect = s_.substr(i_, 2) == "&&";
            result = left;
            while (eat(intersect ? "&&" : "--")) {
                if (intersect && peek() == '&') fail("\"&&&\" in a class");
                bool ignored = false;
                char32_t unused = 0;
                const CharSet right = operand(ignored, unused);
                if (intersect) {
                    result &= right;
                } else {
                    result.subtract(right);
                }
            }
            if (peek() != ']') fail("mixed operators in a class");
            return result;
        }
        // A union of characters, ranges and nested operands.
        for (;;) {
            if (was_character && peek() == '-' && peek(1) != '-') {
                ++i_;
                const auto last = class_set_character();
                if (!last) fail("a range to a class");
                if (*last < first) fail("a range out of order");
                CharSet range;
                range.add_range(first, *last);
                left = folded(range);
            }
            result |= left;
            if (peek() == ']') return result;
            if (s_.substr(i_, 2) == "&&" || s_.substr(i_, 2) == "--") {
                fail("mixed operators in a class");
            }
            left = operand(was_character, first);
        }
    }

    std::string_view s_;
    bool icase_;
    std::size_t i_ = 0;
    std::size_t groups_ = 0;
    int depth_ = 0;
};

class Compiler {
public:
    Compiler(std::vector<Regex::Instruction>& program, std::vector<std::bitset<128>>& sets, bool ignore_case)
        : program_(program), sets_(sets), icase_(ignore_case) {}

    void emit_node(const Node& n, std::size_t loop_depth) {
        using Op = Regex::Op;
        switch (n.kind) {
            case Node::Kind::Empty: return;
            case Node::Kind::Set: emit(Op::Char, set_index(n.set)); return;
            case Node::Kind::Sequence:
                for (const Node& child : n.children) emit_node(child, loop_depth);
                return;
            case Node::Kind::Alternation: {
                std::vector<std::size_t> jumps;
                for (std::size_t k = 0; k < n.children.size(); ++k) {
                    if (k + 1 < n.children.size()) {
                        const std::size_t split = emit(Op::Split);
                        program_[split].arg = static_cast<std::uint32_t>(program_.size());
                        emit_node(n.children[k], loop_depth);
                        jumps.push_back(emit(Op::Jump));
                        program_[split].arg2 = static_cast<std::uint32_t>(program_.size());
                    } else {
                        emit_node(n.children[k], loop_depth);
                    }
                }
                for (std::size_t j : jumps) program_[j].arg = here();
                return;
            }
            case Node::Kind::Group:
                if (n.capture >= 0) emit(Op::Save, static_cast<std::uint32_t>(2 * n.capture));
                emit_node(n.children[0], loop_depth);
                if (n.capture >= 0) emit(Op::Save, static_cast<std::uint32_t>(2 * n.capture + 1));
                return;
            case Node::Kind::Assertion: emit(n.assertion); return;
            case Node::Kind::Repeat: emit_repeat(n, loop_depth); return;
        }
    }

    std::size_t loop_bits() const { return max_depth_; }

private:
    std::uint32_t here() const { return static_cast<std::uint32_t>(program_.size()); }

    std::size_t emit(Regex::Op op, std::uint32_t arg = 0) {
        if (program_.size() >= Regex::kMaxProgram) {
            throw UrlPatternError("regular expression larger than " + std::to_string(Regex::kMaxProgram) +
                                  " instructions");
        }
        program_.push_back({op, arg, 0});
        return program_.size() - 1;
    }

    std::uint32_t set_index(const CharSet& set) {
        // The subject characters that match: with "i", those whose case folding is in the
        // folded set.
        std::bitset<128> matches = set.ascii;
        if (icase_) {
            const CharSet f = case_folded(set);
            matches = f.ascii;
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (f.ascii.test(static_cast<unsigned char>(ascii_lower(c)))) {
                    matches.set(static_cast<unsigned char>(c));
                }
            }
        }
        sets_.push_back(matches);
        return static_cast<std::uint32_t>(sets_.size() - 1);
    }

    // One iteration of a repeat; an iteration past the minimum that consumed nothing fails,
    // as ECMAScript's RepeatMatcher has it.
    void emit_iteration(const Node& body, bool checked, std::size_t loop_depth) {
        using Op = Regex::Op;
        // Each iteration starts with the groups inside it undefined.
        int first = 0, last = 0;
        captures_in(body, first, last);
        if (first != last) {
            const std::size_t at = emit(Op::ClearGroups, static_cast<std::uint32_t>(first));
            program_[at].arg2 = static_cast<std::uint32_t>(last);
        }
        if (!checked) {
            emit_node(body, loop_depth);
            return;
        }
        if (loop_depth + 1 > Regex::kMaxNesting) {
            throw UrlPatternError("regular expression nests more than " + std::to_string(Regex::kMaxNesting) +
                                  " repeats that can match empty text");
        }
        max_depth_ = std::max(max_depth_, loop_depth + 1);
        emit(Op::LoopEnter, static_cast<std::uint32_t>(loop_depth));
        emit_node(body, loop_depth + 1);
        emit(Op::LoopCheck, static_cast<std::uint32_t>(loop_depth));
    }

    void emit_repeat(const Node& n, std::size_t loop_depth) {
        using Op = Regex::Op;
        const Node& body = n.children[0];
        const bool checked = nullable(body);
        for (std::size_t k = 0; k < n.min; ++k) emit_iteration(body, false, loop_depth);
        auto split = [&](std::uint32_t body_at, std::uint32_t exit_at, std::size_t at) {
            program_[at].arg = n.greedy ? body_at : exit_at;
            program_[at].arg2 = n.greedy ? exit_at : body_at;
        };
        if (n.unbounded) {
            const std::size_t top = emit(Op::Split);
            emit_iteration(body, checked, loop_depth);
            emit(Op::Jump, static_cast<std::uint32_t>(top));
            split(static_cast<std::uint32_t>(top + 1), here(), top);
            return;
        }
        std::vector<std::size_t> splits;
        for (std::size_t k = n.min; k < n.max; ++k) {
            splits.push_back(emit(Op::Split));
            emit_iteration(body, checked, loop_depth);
        }
        for (std::size_t at : splits) split(static_cast<std::uint32_t>(at + 1), here(), at);
    }

    std::vector<Regex::Instruction>& program_;
    std::vector<std::bitset<128>>& sets_;
    bool icase_;
    std::size_t max_depth_ = 0;
};

bool is_word(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const char c = text[at];
    return ascii_is_alnum(c) || c == '_';
}

}  // namespace

Regex::Regex(std::string_view source, bool ignore_case) {
    Parser parser(source, ignore_case);
    const Node tree = parser.run();
    group_count_ = parser.groups();
    Compiler compiler(program_, sets_, ignore_case);
    compiler.emit_node(tree, 0);
    program_.push_back({Op::Match, 0, 0});
    loop_bits_ = compiler.loop_bits();
}

bool Regex::match(std::string_view text, std::vector<int>* captures) const {
    const std::size_t n = text.size();
    const std::uint32_t full = (1U << loop_bits_) - 1;
    // Failed states, one bit per (instruction, position, loop bits): at most kMaxProgram x
    // (input length + 1) x 2^kMaxNesting bits, 16.8 MB for the longest input URL patterns take.
    std::vector<std::uint64_t> failed((program_.size() * (n + 1) << loop_bits_) / 64 + 1, 0);
    auto seen = [&](std::uint32_t pc, std::size_t pos, std::uint32_t mask) {
        const std::uint64_t key = ((static_cast<std::uint64_t>(pc) * (n + 1) + pos) << loop_bits_) | mask;
        std::uint64_t& word = failed[key / 64];
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        if (word & bit) return true;
        word |= bit;
        return false;
    };

    std::vector<int> caps(2 * group_count_, -1);
    struct Frame {
        std::uint32_t pc;
        std::uint32_t pos;
        std::uint32_t mask;
        int restore_slot;  // >= 0: only restore caps[restore_slot] to `pos` (as int)
    };
    std::vector<Frame> stack;
    // As RegExp's exec: the match that starts leftmost. Failed states stay failed whatever the
    // start, so the starts share what was learnt.
    for (std::size_t start = n + 1; start-- > 0;) {
        stack.push_back({0, static_cast<std::uint32_t>(start), full, -1});
    }
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (f.restore_slot >= 0) {
            caps[static_cast<std::size_t>(f.restore_slot)] = static_cast<int>(f.pos) - 1;
            continue;
        }
        std::uint32_t pc = f.pc;
        std::size_t pos = f.pos;
        std::uint32_t mask = f.mask;
        for (;;) {
            if (seen(pc, pos, mask)) break;
            const Instruction& ins = program_[pc];
            bool alive = true;
            switch (ins.op) {
                case Op::Char: {
                    const auto c = pos < n ? static_cast<unsigned char>(text[pos]) : 0x80;
                    alive = c < 0x80 && sets_[ins.arg].test(c);
                    if (alive) {
                        ++pos;
                        mask = full;
                        ++pc;
                    }
                    break;
                }
                case Op::Split:
                    stack.push_back({ins.arg2, static_cast<std::uint32_t>(pos), mask, -1});
                    pc = ins.arg;
                    break;
                case Op::Jump: pc = ins.arg; break;
                case Op::Save:
                    if (captures) {
                        // The old value is kept biased by one so -1 fits the unsigned field.
                        stack.push_back(
                            {0, static_cast<std::uint32_t>(caps[ins.arg] + 1), 0, static_cast<int>(ins.arg)});
                        caps[ins.arg] = static_cast<int>(pos);
                    }
                    ++pc;
                    break;
                case Op::Begin:
                    alive = pos == 0;
                    ++pc;
                    break;
                case Op::End:
                    alive = pos == n;
                    ++pc;
                    break;
                case Op::WordBoundary:
                case Op::NotWordBoundary: {
                    const bool boundary = (pos > 0 && is_word(text, pos - 1)) != is_word(text, pos);
                    alive = boundary == (ins.op == Op::WordBoundary);
                    ++pc;
                    break;
                }
                case Op::ClearGroups:
                    if (captures) {
                        for (std::uint32_t slot = 2 * ins.arg; slot < 2 * ins.arg2; ++slot) {
                            stack.push_back({0, static_cast<std::uint32_t>(caps[slot] + 1), 0, static_cast<int>(slot)});
                            caps[slot] = -1;
                        }
                    }
                    ++pc;
                    break;
                case Op::LoopEnter:
                    mask &= ~(1U << ins.arg);
                    ++pc;
                    break;
                case Op::LoopCheck:
                    alive = (mask >> ins.arg) & 1U;
                    ++pc;
                    break;
                case Op::Match:
                    if (captures) *captures = caps;
                    return true;
            }
            if (!alive) break;
        }
    }
    return false;
}

}  // namespace nesk::urlpattern::detail
