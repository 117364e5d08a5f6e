/*
 * Compiles a wildcard pattern into star-separated segments of case-folded tokens and matches texts
 * against them without backtracking. The constructor records whether stars lead or trail the
 * pattern, and it also stores a segment as plain UTF-16 units when every token allows. matchText
 * anchors the first segment at the start of the text, places middle segments at their leftmost
 * match with findFrom, and pins the last segment to the end. The Folded flag skips folding the
 * text's units.
 */
#include "catalog/wildcardPattern.h"

namespace {

// Most names are plain ASCII: fold those without a table look-up in Unicode data.
inline char32_t asciiFolded(ushort code)
{
    return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
}

// A unit of a text folded as foldedCodePoint folds it; only for units that
// are not surrogates.
inline ushort foldedUnit(ushort unit)
{
    return unit < 0x80 ? ushort(asciiFolded(unit)) : QChar::toCaseFolded(unit);
}

} // namespace

// Precondition: position < length. A high surrogate followed by a low one within length is folded
// as one code point and moves position by two. A lone surrogate is folded on its own.
char32_t foldedCodePoint(const QChar *text, int length, int &position)
{
    const ushort unit = text[position].unicode();
    if (unit < 0x80) {
        ++position;
        return asciiFolded(unit);
    }
    char32_t code = unit;
    if (text[position].isHighSurrogate() && position + 1 < length && text[position + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[position], text[position + 1]);
        ++position;
    }
    ++position;
    return QChar::toCaseFolded(code);
}

WildcardPattern::WildcardPattern(const QString &pattern)
{
    const QChar *chars = pattern.constData();
    const int length = pattern.size();
    int position = 0;
    std::vector<Token> current;
    bool sawStar = false;
    // The fast literal form is kept only if every token is a literal that fits in one UTF-16 unit.
    // Any wildcard, set or supplementary character clears it.
    const auto closeSegment = [this, &current] {
        Segment segment;
        segment.tokens = std::move(current);
        current.clear();
        for (const Token &token : segment.tokens) {
            if (token.kind != Kind::Literal || token.character > 0xFFFF || QChar::isSurrogate(token.character)) {
                segment.literal.clear();
                break;
            }
            segment.literal.push_back(ushort(token.character));
        }
        segments.push_back(std::move(segment));
    };
    while (position < length) {
        const QChar c = chars[position];
        if (c == QLatin1Char('*')) {
            ++position;
            // A run of stars collapses into one. A star before any token sets leadingStar instead
            // of closing a segment, so segments are never empty. Example: "a*b*" gives segments a
            // and b, with only trailingStar set.
            if (segments.empty() && current.empty())
                leadingStar = true;
            else if (!current.empty())
                closeSegment();
            sawStar = true;
            continue;
        }
        sawStar = false;
        if (c == QLatin1Char('?')) {
            ++position;
            current.emplace_back(Kind::AnyOne);
        } else if (c == QLatin1Char('[')) {
            Token set(Kind::Set);
            ++position;
            if (position < length && (chars[position] == QLatin1Char('!') || chars[position] == QLatin1Char('^'))) {
                set.negated = true;
                ++position;
            }
            bool closed = false;
            bool first = true;
            while (position < length) {
                // A "]" right after "[" or after its negation mark is a member, not the end:
                // "[]a]" takes "]" or "a".
                if (chars[position] == QLatin1Char(']') && !first) {
                    closed = true;
                    ++position;
                    break;
                }
                first = false;
                const char32_t low = foldedCodePoint(chars, length, position);
                char32_t high = low;
                // A "-" just before "]" is a member itself, so "[a-]" takes "a" or "-". A reversed
                // range such as "[z-a]" is stored as a to z, and because the bounds are folded,
                // "[A-Z]" becomes the range a to z.
                if (position + 1 < length && chars[position] == QLatin1Char('-')
                    && chars[position + 1] != QLatin1Char(']')) {
                    ++position;
                    high = foldedCodePoint(chars, length, position);
                }
                set.ranges.emplace_back(std::min(low, high), std::max(low, high));
            }
            if (!closed) {
                // An unclosed set leaves no segments and sets valid to false, which matchText
                // checks before anything else.
                valid = false;
                segments.clear();
                return;
            }
            current.push_back(std::move(set));
        } else {
            Token literal(Kind::Literal);
            literal.character = foldedCodePoint(chars, length, position);
            current.push_back(std::move(literal));
        }
    }
    if (!current.empty())
        closeSegment();
    // Every other character clears sawStar, so it stays set only when the pattern ends in a star.
    trailingStar = sawStar;
}

bool WildcardPattern::tokenMatches(const Token &token, char32_t folded)
{
    switch (token.kind) {
    case Kind::Literal:
        return token.character == folded;
    case Kind::AnyOne:
        return true;
    case Kind::Set:
        // A code point inside any range decides the result at once. Falling through every range is
        // a match only for a negated set.
        for (const auto &range : token.ranges) {
            if (folded >= range.first && folded <= range.second)
                return !token.negated;
        }
        return token.negated;
    }
    return false;
}

template <bool Folded>
bool WildcardPattern::matchesAt(const Segment &segment, const QChar *text, int length, int position, int &end)
{
    if (!segment.literal.empty()) {
        const int count = int(segment.literal.size());
        if (length - position < count)
            return false;
        for (int i = 0; i < count; ++i) {
            const ushort unit = text[position + i].unicode();
            // With Folded, the text units are compared as they stand; the pattern side was already
            // folded when it was built.
            if ((Folded ? unit : foldedUnit(unit)) != segment.literal[size_t(i)])
                return false;
        }
        end = position + count;
        return true;
    }
    // Each token consumes one code point, so a surrogate pair counts as one character for "?" and
    // for sets.
    for (const Token &token : segment.tokens) {
        if (position >= length || !tokenMatches(token, foldedCodePoint(text, length, position)))
            return false;
    }
    end = position;
    return true;
}

// The leftmost place at or after `position` where the segment matches; `position` then follows it.
template <bool Folded>
bool WildcardPattern::findFrom(const Segment &segment, const QChar *text, int length, int &position)
{
    if (!segment.literal.empty()) {
        // Look for the first unit as it stands or in capitals before folding anything.
        const ushort first = segment.literal.front();
        // This is a cheap prefilter before the full compare: it accepts the unit itself, its ASCII
        // capital, or a non-ASCII unit that folds to it. Example: segment "abc" in "xABc" passes
        // at "A" and matches there, leaving position at 4.
        const ushort firstUpper = first >= 'a' && first <= 'z' ? ushort(first - ('a' - 'A')) : first;
        const int last = length - int(segment.literal.size());
        for (int start = position; start <= last; ++start) {
            const ushort unit = text[start].unicode();
            if (Folded ? unit != first : (unit != first && unit != firstUpper && (unit < 0x80 || foldedUnit(unit) != first)))
                continue;
            int end = 0;
            if (matchesAt<Folded>(segment, text, length, start, end)) {
                position = end;
                return true;
            }
        }
        return false;
    }
    const Token &first = segment.tokens.front();
    // Stepping one code point at a time means a match never starts on the low half of a surrogate
    // pair.
    for (int start = position; start < length;) {
        int next = start;
        const char32_t folded = foldedCodePoint(text, length, next);
        int end = 0;
        if (tokenMatches(first, folded) && matchesAt<Folded>(segment, text, length, start, end)) {
            position = end;
            return true;
        }
        start = next;
    }
    return false;
}

bool WildcardPattern::matches(const QChar *text, int length) const
{
    return matchText<false>(text, length);
}

bool WildcardPattern::matchesFolded(const QChar *text, int length) const
{
    return matchText<true>(text, length);
}

template <bool Folded>
bool WildcardPattern::matchText(const QChar *text, int length) const
{
    if (!valid)
        return false;
    // A pattern made only of stars matches any text, and an empty pattern matches only the empty
    // text.
    if (segments.empty())
        return leadingStar || length == 0;
    const size_t count = segments.size();
    int position = 0;
    size_t next = 0;
    if (!leadingStar) {
        if (!matchesAt<Folded>(segments[0], text, length, 0, position))
            return false;
        if (count == 1 && !trailingStar)
            return position == length;
        next = 1;
    }
    // With a trailing star, every segment after the first is placed leftmost and the star absorbs
    // the rest of the text. Without one, the last segment is held back so it can be pinned to the
    // end.
    const size_t middleEnd = trailingStar ? count : count - 1;
    for (; next < middleEnd; ++next) {
        if (!findFrom<Folded>(segments[next], text, length, position))
            return false;
    }
    if (trailingStar)
        return true;
    // The last segment must end exactly at the end of the text.
    const Segment &last = segments[count - 1];
    // Every later start is tried, because the leftmost match of the last segment need not end at
    // the text's end. Example: "*.txt" on "a.txt.txt" matches at 1 ending at 5, and then at 5
    // ending at 9.
    for (int start = position; start < length;) {
        int end = 0;
        if (matchesAt<Folded>(last, text, length, start, end) && end == length)
            return true;
        foldedCodePoint(text, length, start);
    }
    return false;
}
