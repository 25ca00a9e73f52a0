/*
 * Builds a pattern as runs of one-character units split at stars, then matches a whole text in one
 * way. The first run is fixed at the start of the text and the last at its end, and each middle
 * run is found at its leftmost place between them. The add methods append to the last run, and
 * addStar opens a new one; finish turns each run into shift-and masks over segments of character
 * codes. find scans a run with those masks, one 64-bit word per 64 units, or falls back to
 * matchesAt when a run has no masks.
 */
#include "WildcardMatch.h"
#include <algorithm>

namespace {

// The most a run's masks may take (8 MB); past it the run is compared place by place.
constexpr size_t kMaxMaskWords = size_t(1) << 20;

}

// m_runs starts with one run, so back() is the run after the latest star.
void WildcardPattern::addChar(char32_t c) { m_runs.back().units.push_back(Unit{Unit::Kind::Char, false, c, -1}); }

void WildcardPattern::addAny() { m_runs.back().units.push_back(Unit{Unit::Kind::Any, false, 0, -1}); }

// The ranges are kept once in m_sets and the unit holds only their index.
void WildcardPattern::addSet(std::vector<Range> ranges, bool inverted)
{
    m_sets.push_back(std::move(ranges));
    m_runs.back().units.push_back(Unit{Unit::Kind::Set, inverted, 0, int(m_sets.size()) - 1});
}

void WildcardPattern::addStar()
{
    // Stars side by side are one star.
    if (m_runs.size() > 1 && m_runs.back().units.empty())
        return;
    // A leading star leaves the first run empty, which matchesText then takes as a head of length
    // zero.
    m_runs.emplace_back();
}

void WildcardPattern::finish()
{
    for (Run& r : m_runs)
        prepare(r);
}

bool WildcardPattern::accepts(const Unit& u, char32_t c) const
{
    switch (u.kind) {
    case Unit::Kind::Char:
        return c == u.c;
    case Unit::Kind::Any:
        return true;
    case Unit::Kind::Set:
        break;
    }
    // A set unit matches when the character falls in one of its ranges, the answer flipped when
    // inverted.
    bool in = false;
    for (const Range& r : m_sets[size_t(u.set)])
        if (c >= r.first && c <= r.second) {
            in = true;
            break;
        }
    return in != u.inverted;
}

namespace {

// The number of cuts at or below c, which is the index of the segment holding c.
uint32_t segmentIn(const std::vector<char32_t>& bounds, char32_t c)
{
    return uint32_t(std::upper_bound(bounds.begin(), bounds.end(), c) - bounds.begin());
}

}

void WildcardPattern::prepare(Run& run) const
{
    const size_t n = run.units.size();
    run.words = 0;
    if (n == 0)
        return;
    // Each range cuts the codes at its first character and just past its last; a range ending at
    // the highest code needs no upper cut. For 'a' alone the cuts are 'a' and 'b', so its segment
    // holds 'a' only.
    auto addRange = [&](char32_t first, char32_t last) {
        run.bounds.push_back(first);
        if (last != char32_t(-1))
            run.bounds.push_back(last + 1);
    };
    for (const Unit& u : run.units) {
        if (u.kind == Unit::Kind::Char)
            addRange(u.c, u.c);
        else if (u.kind == Unit::Kind::Set)
            for (const Range& r : m_sets[size_t(u.set)])
                if (r.first <= r.second)
                    addRange(r.first, r.second);
    }
    // Sorted and without duplicates, the cuts give segments that no unit's range splits, so a
    // unit's characters always fill whole segments.
    std::sort(run.bounds.begin(), run.bounds.end());
    run.bounds.erase(std::unique(run.bounds.begin(), run.bounds.end()), run.bounds.end());
    // A run of 70 units needs two words; bit i of word i / 64 stands for unit i.
    const size_t words = (n + 63) / 64;
    const size_t segments = run.bounds.size() + 1;
    // Past the budget, bounds is emptied and words left at 0, so find compares this run place by
    // place.
    if (segments * words > kMaxMaskWords) {
        run.bounds.clear();
        return;
    }
    // Every segment starts with the units that match any character or all but a set; then each
    // unit marks (or, inverted, unmarks) the segments of its own characters.
    std::vector<uint64_t> base(words, 0);
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = run.units[i];
        if (u.kind == Unit::Kind::Any || (u.kind == Unit::Kind::Set && u.inverted))
            base[i / 64] |= uint64_t(1) << (i % 64);
    }
    run.masks.resize(segments * words);
    for (size_t s = 0; s < segments; ++s)
        std::copy(base.begin(), base.end(), run.masks.begin() + ptrdiff_t(s * words));
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = run.units[i];
        const uint64_t bit = uint64_t(1) << (i % 64);
        if (u.kind == Unit::Kind::Char) {
            run.masks[segmentIn(run.bounds, u.c) * words + i / 64] |= bit;
        } else if (u.kind == Unit::Kind::Set) {
            for (const Range& r : m_sets[size_t(u.set)]) {
                // A range whose first character is past its last is empty and marks nothing, just
                // as accepts finds no character in it.
                if (r.first > r.second)
                    continue;
                for (uint32_t s = segmentIn(run.bounds, r.first), last = segmentIn(run.bounds, r.second); s <= last; ++s) {
                    uint64_t& w = run.masks[s * words + i / 64];
                    w = u.inverted ? w & ~bit : w | bit;
                }
            }
        }
    }
    // Characters below 128 get their segment from this table instead of a binary search.
    run.asciiSegment.resize(128);
    for (char32_t c = 0; c < 128; ++c)
        run.asciiSegment[c] = segmentIn(run.bounds, c);
    // Set last: a nonzero words tells find that masks, bounds and asciiSegment are ready.
    run.words = int(words);
}

template <typename Ch>
bool WildcardPattern::matchesAt(const Run& run, const Ch* t, size_t at) const
{
    // Callers keep at plus the run's length within the text.
    for (size_t k = 0; k < run.units.size(); ++k)
        if (!accepts(run.units[k], char32_t(t[at + k])))
            return false;
    return true;
}

template <typename Ch>
ptrdiff_t WildcardPattern::find(const Run& run, const Ch* t, size_t from, size_t to) const
{
    const size_t n = run.units.size();
    // A match must lie wholly in [from, to); an empty run matches at from.
    if (to < from || to - from < n)
        return -1;
    if (n == 0)
        return ptrdiff_t(from);
    if (run.words == 0) {
        for (size_t at = from; at + n <= to; ++at)
            if (matchesAt(run, t, at))
                return ptrdiff_t(at);
        return -1;
    }
    auto segment = [&run](char32_t c) { return c < 128 ? run.asciiSegment[c] : segmentIn(run.bounds, c); };
    const uint64_t* masks = run.masks.data();
    if (run.words == 1) {
        // Bit k of d is set when units 0..k match the text ending at p. For "ab" on "xab": x gives
        // 0, a gives 1, b gives (2|1) & mask of b = 2, the done bit, so the match starts at 2 + 1
        // - 2 = 1.
        const uint64_t done = uint64_t(1) << (n - 1);
        uint64_t d = 0;
        for (size_t p = from; p < to; ++p) {
            d = ((d << 1) | 1) & masks[segment(char32_t(t[p]))];
            if (d & done)
                return ptrdiff_t(p + 1 - n);
        }
        return -1;
    }
    // Many words: only those up to the highest one in use are shifted, which in most texts is the
    // first.
    const size_t words = size_t(run.words);
    const size_t doneWord = (n - 1) / 64;
    const uint64_t done = uint64_t(1) << ((n - 1) % 64);
    std::vector<uint64_t> d(words, 0);
    size_t high = 0;
    for (size_t p = from; p < to; ++p) {
        const uint64_t* m = masks + segment(char32_t(t[p])) * words;
        // Each character lifts bits by at most one word, so words above high + 1 are still zero
        // and need no shift; carry moves each word's top bit into the next, and the first word
        // takes the new start bit.
        const size_t last = std::min(high + 1, words - 1);
        uint64_t carry = 1;
        for (size_t w = 0; w <= last; ++w) {
            const uint64_t old = d[w];
            d[w] = ((old << 1) | carry) & m[w];
            carry = old >> 63;
        }
        high = last;
        // high drops back to the highest word that still has a bit, keeping the next step short.
        while (high > 0 && d[high] == 0)
            --high;
        if (d[doneWord] & done)
            return ptrdiff_t(p + 1 - n);
    }
    return -1;
}

template <typename Ch>
bool WildcardPattern::matchesText(const Ch* t, size_t n) const
{
    if (m_nothing)
        return false;
    const Run& head = m_runs.front();
    // With no star, the text must be exactly the run's length.
    if (m_runs.size() == 1)
        return n == head.units.size() && matchesAt(head, t, 0);
    const Run& tail = m_runs.back();
    // Head and tail must fit without overlapping, the head at 0 and the tail at the end.
    if (n < head.units.size() + tail.units.size() || !matchesAt(head, t, 0))
        return false;
    // Placing each middle run leftmost leaves the most room for the runs after it, so a run not
    // found means no match. Middle runs are searched only before tailStart, so they cannot overlap
    // the tail.
    size_t pos = head.units.size();
    const size_t tailStart = n - tail.units.size();
    for (size_t r = 1; r + 1 < m_runs.size(); ++r) {
        const ptrdiff_t at = find(m_runs[r], t, pos, tailStart);
        if (at < 0)
            return false;
        pos = size_t(at) + m_runs[r].units.size();
    }
    return matchesAt(tail, t, tailStart);
}

// Each element of the text is one character to the pattern, whatever its width.
bool WildcardPattern::matches(const char16_t* text, size_t n) const { return matchesText(text, n); }

bool WildcardPattern::matches(const char32_t* text, size_t n) const { return matchesText(text, n); }
