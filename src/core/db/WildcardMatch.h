#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A LIKE or GLOB pattern, built unit by unit: each unit matches one character (one given character,
// any character, or a set of ranges), a star any run of characters. Matching takes the runs of
// units between stars each at its leftmost place after the previous one, which is always right
// for runs separated by stars: no backtracking. A run is found in one pass over the text with a
// bit per unit (shift-and), so a call costs the text's length times the run's length / 64 at
// worst, however the pattern is written; a run whose bit masks would take too much memory is
// compared place by place instead.
class WildcardPattern {
public:
    using Range = std::pair<char32_t, char32_t>;  // first and last character, both included

    void addChar(char32_t c);
    void addAny();
    // A set of ranges; inverted, it matches every character outside them.
    void addSet(std::vector<Range> ranges, bool inverted);
    void addStar();
    // The pattern matches no text at all (an unclosed set of GLOB).
    void matchNothing() { m_nothing = true; }
    // Prepares the runs for matching; called once after the last unit.
    void finish();

    bool matches(const char16_t* text, size_t n) const;
    bool matches(const char32_t* text, size_t n) const;

private:
    struct Unit {
        enum class Kind : uint8_t { Char, Any, Set } kind;
        bool inverted = false;
        char32_t c = 0;
        int set = -1;  // into m_sets
    };
    struct Run {
        std::vector<Unit> units;
        // Shift-and: the character codes cut into segments that every unit takes whole; each
        // segment's mask has the bit of every unit that matches its characters.
        int words = 0;                    // 64-bit words per mask; 0: compared place by place
        std::vector<char32_t> bounds;     // segment k is [bounds[k-1], bounds[k]); segment 0 starts at 0
        std::vector<uint64_t> masks;      // (bounds.size() + 1) * words
        std::vector<uint32_t> asciiSegment;  // the segment of each character below 128
    };

    bool accepts(const Unit& u, char32_t c) const;
    void prepare(Run& run) const;
    template <typename Ch>
    bool matchesAt(const Run& run, const Ch* t, size_t at) const;
    template <typename Ch>
    ptrdiff_t find(const Run& run, const Ch* t, size_t from, size_t to) const;
    template <typename Ch>
    bool matchesText(const Ch* t, size_t n) const;

    std::vector<Run> m_runs{Run()};  // the first before the first star, the last after the last star
    std::vector<std::vector<Range>> m_sets;
    bool m_nothing = false;
};
