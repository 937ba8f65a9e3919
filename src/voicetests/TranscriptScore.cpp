#include "voicetests/TranscriptScore.h"

#include "core/Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unicode/uchar.h>
#include <vector>

namespace olvarin::TranscriptScore {

namespace {

bool isSkipped(char32_t c)
{
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    const int category = text::generalCategory(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

std::vector<char32_t> countedScalars(const QString& text)
{
    std::vector<char32_t> scalars = text::codePoints(text::nfc(text));
    std::erase_if(scalars, isSkipped);
    return scalars;
}

// Levenshtein distance by Hyyrö's bit-parallel rows: the pattern's columns
// packed 64 to a word, one pass over the text, carries passed from word to
// word. The page rescores on every redraw, so the plain quadratic row is
// too slow for long takes.
int distance(const std::vector<char32_t>& pattern, const std::vector<char32_t>& text)
{
    const size_t m = pattern.size();
    if (text.empty())
        return int(m);
    const size_t words = (m + 63) / 64;

    // The pattern's distinct scalars, sorted, and for each the words of its
    // match mask; row 0 is the empty mask for scalars not in the pattern.
    std::vector<char32_t> alphabet(pattern);
    std::sort(alphabet.begin(), alphabet.end());
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    const auto row = [&](char32_t c) -> size_t {
        const auto it = std::lower_bound(alphabet.begin(), alphabet.end(), c);
        return it != alphabet.end() && *it == c ? size_t(it - alphabet.begin()) + 1 : 0;
    };
    std::vector<uint64_t> masks((alphabet.size() + 1) * words, 0);
    for (size_t i = 0; i < m; ++i)
        masks[row(pattern[i]) * words + i / 64] |= uint64_t(1) << (i % 64);

    std::vector<uint64_t> positive(words, ~uint64_t(0));
    std::vector<uint64_t> negative(words, 0);
    const uint64_t last = uint64_t(1) << ((m - 1) % 64);
    int score = int(m);
    for (char32_t c : text) {
        const uint64_t* match = &masks[row(c) * words];
        uint64_t positiveCarry = 1;
        uint64_t negativeCarry = 0;
        for (size_t word = 0; word < words; ++word) {
            const uint64_t vp = positive[word];
            const uint64_t vn = negative[word];
            const uint64_t x = match[word] | negativeCarry;
            const uint64_t d0 = (((x & vp) + vp) ^ vp) | x | vn;
            uint64_t hp = vn | ~(d0 | vp);
            uint64_t hn = d0 & vp;
            if (word == words - 1) {
                score += (hp & last) != 0;
                score -= (hn & last) != 0;
            }
            const uint64_t positiveIn = positiveCarry;
            const uint64_t negativeIn = negativeCarry;
            positiveCarry = hp >> 63;
            negativeCarry = hn >> 63;
            hp = (hp << 1) | positiveIn;
            hn = (hn << 1) | negativeIn;
            positive[word] = hn | ~(d0 | hp);
            negative[word] = hp & d0;
        }
    }
    return score;
}

} // namespace

std::optional<Errors> errors(const QString& reference, const QString& hypothesis)
{
    const std::vector<char32_t> counted = countedScalars(reference);
    if (counted.empty())
        return std::nullopt;
    return Errors{distance(counted, countedScalars(hypothesis)), int(counted.size())};
}

} // namespace olvarin::TranscriptScore
