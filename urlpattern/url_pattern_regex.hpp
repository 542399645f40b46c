// The regular expressions of URL patterns: ECMAScript RegExp syntax and matching with the "v"
// flag (and "i" when the pattern ignores case), the same on every platform because this file
// is the engine.
//
// What it matches is always a canonicalised URL component, which is ASCII (every other code
// point arrives percent-encoded), so a character class is kept as its ASCII members (plus the
// two code points, U+017F and U+212A, that case-fold to ASCII letters); the pattern may still
// name any code point. The matcher is a depth-first search in the order ECMAScript's
// backtracking takes, which remembers every (instruction, position) state that failed, so no
// state is tried twice: time and memory grow with program size x input length, never
// exponentially, and the search uses its own stack, not the thread's.
//
// Refused with UrlPatternError, at construction: whatever ECMAScript refuses under "v", and
// what this engine does not implement rather than risk matching differently: lookahead and
// lookbehind, named groups, backreferences, modifiers ("(?i:...)"), strings in a class
// ("\q{ab}", "\p{RGI_Emoji}" and the other properties of strings), "\p{Script=...}" and
// "\p{Script_Extensions=...}", repetition counts above kMaxRepeat, more than kMaxNesting nested
// quantifiers that can match the empty text, and programs above kMaxProgram instructions.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nesk::urlpattern::detail {

class Regex {
public:
    static constexpr std::size_t kMaxRepeat = 100;
    static constexpr std::size_t kMaxProgram = 4096;
    static constexpr std::size_t kMaxNesting = 4;

    // Throws UrlPatternError naming the fault.
    Regex(std::string_view source, bool ignore_case);

    std::size_t group_count() const { return group_count_; }

    // Whether the regular expression matches in `text`, and with `captures` where, as RegExp's
    // exec finds it (the leftmost match): the start and end of each group, 2 per group, -1 for
    // a group that took no part in the match.
    bool match(std::string_view text, std::vector<int>* captures = nullptr) const;

    enum class Op : std::uint8_t {
        Char,   // consume one character in sets_[arg]
        Split,  // try `arg` first, then `arg2`
        Jump,   // go to `arg`
        Save,   // record the position in capture slot `arg`
        Begin,  // ^
        End,    // $
        WordBoundary,
        NotWordBoundary,
        ClearGroups,  // an iteration starts: groups `arg` .. `arg2` - 1 inside it lose their value
        LoopEnter,    // an iteration of an empty-matching loop starts: clear bit `arg`
        LoopCheck,    // the iteration ends: fail if it consumed nothing (bit `arg` still clear)
        Match,
    };
    struct Instruction {
        Op op;
        std::uint32_t arg = 0;
        std::uint32_t arg2 = 0;
    };

private:
    std::vector<Instruction> program_;
    std::vector<std::bitset<128>> sets_;
    std::size_t group_count_ = 0;
    std::size_t loop_bits_ = 0;
};

}  // namespace nesk::urlpattern::detail
