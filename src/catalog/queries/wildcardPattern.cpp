#include "catalog/queries/wildcardPattern.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Most names are plain ASCII: fold those without a look-up in Unicode data.
inline char32_t asciiFolded(ushort code)
{
    return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
}

// How common a byte is in folded file names, from a count over a system's
// names; bytes not listed are rarer than all that are.
int byteCommonness(uchar byte)
{
    static const char mostCommonFirst[] = "e.tcopsia_nlrgydm-uh1bfz23vkxwjq0685497+:@ ()=,[~\\&";
    const size_t count = sizeof(mostCommonFirst) - 1;
    const void *at = std::memchr(mostCommonFirst, byte, count);
    if (at)
        return int(count - size_t(static_cast<const char *>(at) - mostCommonFirst)) + 1;
    return byte >= 0x80 ? 1 : 0;
}

// The offset of the run's rarest byte.
int rarestByte(const QByteArray &run)
{
    int key = 0;
    for (int i = 1; i < run.size(); ++i) {
        if (byteCommonness(uchar(run[i])) < byteCommonness(uchar(run[key])))
            key = i;
    }
    return key;
}

// The start of the character `characters` characters before `position` in
// UTF-8 text, not before `floor`; -1 when there are not that many.
int charactersBefore(const char *data, int floor, int position, int characters)
{
    for (; characters > 0; --characters) {
        if (position <= floor)
            return -1;
        --position;
        while (position > floor && (uchar(data[position]) & 0xC0) == 0x80)
            --position;
    }
    return position;
}

bool tokenMatches(const WildcardPattern::Token &token, char32_t folded)
{
    using Kind = WildcardPattern::Kind;
    switch (token.kind) {
    case Kind::Literal:
        return token.character == folded;
    case Kind::AnyOne:
        return true;
    case Kind::Set:
        for (const auto &range : token.ranges) {
            if (folded >= range.first && folded <= range.second)
                return !token.negated;
        }
        return token.negated;
    }
    return false;
}

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// A range takes a character when the character, or another case of it (one
// with the same folding), lies between the ends in code-point order. Folded
// text shows each character by its folding, so the set takes the range itself
// and the foldings of the characters in it. A reversed range takes nothing.
void addRange(char32_t low, char32_t high, Ranges &ranges)
{
    if (low > high)
        return;
    ranges.emplace_back(low, high);
    const Ranges &variants = caseVariants();
    for (auto variant = std::lower_bound(variants.begin(), variants.end(), std::make_pair(low, char32_t(0)));
         variant != variants.end() && variant->first <= high; ++variant)
        ranges.emplace_back(variant->second, variant->second);
}

// Sorted, with overlapping and adjacent ranges joined, so a set is tried in
// as few steps as it can be.
void joinRanges(Ranges &ranges)
{
    std::sort(ranges.begin(), ranges.end());
    Ranges joined;
    for (const auto &range : ranges) {
        if (!joined.empty() && range.first <= joined.back().second + 1)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    ranges = std::move(joined);
}

// The code point at `position`, which moves past it.
inline char32_t codePointAt(const QChar *text, int length, int &position)
{
    char32_t code = text[position].unicode();
    if (text[position].isHighSurrogate() && position + 1 < length && text[position + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[position], text[position + 1]);
        ++position;
    }
    ++position;
    return code;
}

void appendUtf8(char32_t code, QByteArray &out)
{
    const QString text = QString::fromUcs4(&code, 1);
    out += text.toUtf8();
}

// A text as UTF-16 that is folded while it is read.
struct Utf16Text
{
    const QChar *data;
    int length;

    // A supplementary character may fold to another; only units compare as they stand.
    static bool literalRun(const WildcardPattern::Segment &segment) { return !segment.literal.empty(); }

    char32_t next(int &position) const { return foldedCodePoint(data, length, position); }

    static ushort foldedUnit(ushort unit)
    {
        return unit < 0x80 ? ushort(asciiFolded(unit)) : QChar::toCaseFolded(unit);
    }

    bool literalAt(const WildcardPattern::Segment &segment, int position, int &end) const
    {
        const int count = int(segment.literal.size());
        if (length - position < count)
            return false;
        for (int i = 0; i < count; ++i) {
            if (foldedUnit(data[position + i].unicode()) != segment.literal[size_t(i)])
                return false;
        }
        end = position + count;
        return true;
    }

    // The leftmost match at or after `from`, or -1.
    int findLiteral(const WildcardPattern::Segment &segment, int from) const
    {
        // Look for the first unit as it stands or in capitals before folding anything.
        const ushort first = segment.literal.front();
        const ushort firstUpper = first >= 'a' && first <= 'z' ? ushort(first - ('a' - 'A')) : first;
        const int last = length - int(segment.literal.size());
        for (int start = from; start <= last; ++start) {
            const ushort unit = data[start].unicode();
            if (unit != first && unit != firstUpper && (unit < 0x80 || foldedUnit(unit) != first))
                continue;
            int end = 0;
            if (literalAt(segment, start, end))
                return start;
        }
        return -1;
    }
};

// Folded text as UTF-8: literals are byte runs, found with memchr and memcmp.
struct FoldedUtf8Text
{
    const char *data;
    int length;

    static bool literalRun(const WildcardPattern::Segment &segment) { return segment.isLiteral; }

    char32_t next(int &position) const
    {
        const uchar lead = uchar(data[position]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        ++position;
        for (; extra > 0 && position < length; --extra)
            code = (code << 6) | (uchar(data[position++]) & 0x3F);
        return code;
    }

    bool literalAt(const WildcardPattern::Segment &segment, int position, int &end) const
    {
        const int count = segment.literalUtf8.size();
        if (length - position < count || std::memcmp(data + position, segment.literalUtf8.constData(), size_t(count)))
            return false;
        end = position + count;
        return true;
    }

    int findLiteral(const WildcardPattern::Segment &segment, int from) const
    {
        const char *hit = findFoldedRun(data + from, data + length, segment.run, segment.runKey);
        return hit ? int(hit - data) : -1;
    }

    // The leftmost match at or after `position` of a segment that is not a
    // plain literal, looked for at its run's places or its first bytes only.
    bool findSegment(const WildcardPattern::Segment &segment, int &position) const;
};

template <typename Text>
bool segmentAt(const Text &text, const WildcardPattern::Segment &segment, int position, int &end)
{
    if (Text::literalRun(segment))
        return text.literalAt(segment, position, end);
    for (const WildcardPattern::Token &token : segment.tokens) {
        if (position >= text.length || !tokenMatches(token, text.next(position)))
            return false;
    }
    end = position;
    return true;
}

bool FoldedUtf8Text::findSegment(const WildcardPattern::Segment &segment, int &position) const
{
    if (!segment.run.isEmpty()) {
        // Every match holds the run a fixed number of characters after its
        // start, so the run's places, in order, give the match starts in order.
        for (int from = position + segment.runToken; from < length;) {
            const char *hit = findFoldedRun(data + from, data + length, segment.run, segment.runKey);
            if (!hit)
                return false;
            const int runAt = int(hit - data);
            const int start = charactersBefore(data, position, runAt, segment.runToken);
            int end = 0;
            if (start >= 0 && segmentAt(*this, segment, start, end)) {
                position = end;
                return true;
            }
            from = runAt + 1;
        }
        return false;
    }
    for (int start = position; start < length;) {
        if (segment.scanFirstBytes) {
            // The set's bytes are ASCII, so each one found starts a character.
            while (start < length && !segment.firstBytes[uchar(data[start])])
                ++start;
            if (start == length)
                return false;
        }
        int end = 0;
        if (segmentAt(*this, segment, start, end)) {
            position = end;
            return true;
        }
        next(start);
    }
    return false;
}

// The leftmost place at or after `position` where the segment matches; `position` then follows it.
template <typename Text>
bool findSegment(const Text &text, const WildcardPattern::Segment &segment, int &position)
{
    if (Text::literalRun(segment)) {
        const int start = text.findLiteral(segment, position);
        return start >= 0 && segmentAt(text, segment, start, position);
    }
    if constexpr (std::is_same_v<Text, FoldedUtf8Text>)
        return text.findSegment(segment, position);
    for (int start = position; start < text.length;) {
        int end = 0;
        if (segmentAt(text, segment, start, end)) {
            position = end;
            return true;
        }
        text.next(start);
    }
    return false;
}

// Finds the segment's run, its least length and, lacking a run, the bytes it can start at.
void prepareSearch(WildcardPattern::Segment &segment)
{
    const auto considerRun = [&segment](const QByteArray &run, int firstToken) {
        const int key = rarestByte(run);
        const int commonness = byteCommonness(uchar(run[key]));
        const int bestCommonness = segment.run.isEmpty() ? 0 : byteCommonness(uchar(segment.run[segment.runKey]));
        if (segment.run.isEmpty() || commonness < bestCommonness
            || (commonness == bestCommonness && run.size() > segment.run.size())) {
            segment.run = run;
            segment.runToken = firstToken;
            segment.runKey = key;
        }
    };
    QByteArray run;
    int runStart = 0;
    const int count = int(segment.tokens.size());
    for (int i = 0; i <= count; ++i) {
        const WildcardPattern::Token *token = i < count ? &segment.tokens[size_t(i)] : nullptr;
        if (token && token->kind == WildcardPattern::Kind::Literal) {
            QByteArray character;
            appendUtf8(token->character, character);
            segment.minimumBytes += character.size();
            // A lone surrogate breaks a run: its bytes are not those of the folded text.
            if (token->character >= 0x10000 || !QChar::isSurrogate(token->character)) {
                if (run.isEmpty())
                    runStart = i;
                run += character;
                continue;
            }
        } else if (token) {
            ++segment.minimumBytes;
        }
        if (!run.isEmpty())
            considerRun(run, runStart);
        run.clear();
    }
    const WildcardPattern::Token &first = segment.tokens.front();
    if (segment.run.isEmpty() && first.kind == WildcardPattern::Kind::Set && !first.negated && !first.ranges.empty()
        && first.ranges.back().second < 0x80) {
        segment.scanFirstBytes = true;
        for (const auto &range : first.ranges) {
            for (char32_t code = range.first; code <= range.second; ++code)
                segment.firstBytes.set(code);
        }
    }
}

} // namespace

const char *findFoldedRun(const char *from, const char *end, const QByteArray &run, int key)
{
    const size_t count = size_t(run.size());
    if (end - from < qint64(count))
        return nullptr;
    const char keyByte = run[key];
    const char *keyEnd = end - count + size_t(key) + 1;
    for (const char *at = from + key; at < keyEnd;) {
        at = static_cast<const char *>(std::memchr(at, keyByte, size_t(keyEnd - at)));
        if (!at)
            return nullptr;
        if (std::memcmp(at - key, run.constData(), count) == 0)
            return at - key;
        ++at;
    }
    return nullptr;
}

char32_t foldedCodePoint(const QChar *text, int length, int &position)
{
    const ushort unit = text[position].unicode();
    if (unit < 0x80) {
        ++position;
        return asciiFolded(unit);
    }
    return QChar::toCaseFolded(codePointAt(text, length, position));
}

void appendFoldedUtf8(const QString &text, std::vector<char> &out)
{
    const QChar *data = text.constData();
    const int length = text.size();
    // Room for the longest folding first, written through a pointer: far
    // faster than growing the vector byte by byte on millions of names.
    const size_t oldSize = out.size();
    out.resize(oldSize + size_t(length) * 3);
    char *at = out.data() + oldSize;
    for (int position = 0; position < length;) {
        const ushort unit = data[position].unicode();
        if (unit < 0x80) {
            *at++ = char(asciiFolded(unit));
            ++position;
            continue;
        }
        const char32_t code = foldedCodePoint(data, length, position);
        // Some letters fold to ASCII (the Kelvin sign to k, the long s to s).
        if (code < 0x80) {
            *at++ = char(code);
            continue;
        }
        if (code < 0x800) {
            *at++ = char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *at++ = char(0xE0 | (code >> 12));
            *at++ = char(0x80 | ((code >> 6) & 0x3F));
        } else {
            *at++ = char(0xF0 | (code >> 18));
            *at++ = char(0x80 | ((code >> 12) & 0x3F));
            *at++ = char(0x80 | ((code >> 6) & 0x3F));
        }
        *at++ = char(0x80 | (code & 0x3F));
    }
    out.resize(size_t(at - out.data()));
}

WildcardPattern::WildcardPattern(const QString &pattern)
{
    const QChar *chars = pattern.constData();
    const int length = pattern.size();
    int position = 0;
    std::vector<Token> current;
    bool sawStar = false;
    const auto closeSegment = [this, &current] {
        Segment segment;
        segment.tokens = std::move(current);
        current.clear();
        segment.isLiteral = true;
        for (const Token &token : segment.tokens) {
            // Lone surrogates in a pattern never meet their like in a folded text.
            if (token.kind != Kind::Literal || (token.character < 0x10000 && QChar::isSurrogate(token.character))) {
                segment.isLiteral = false;
                break;
            }
        }
        if (segment.isLiteral) {
            bool basicPlane = true;
            for (const Token &token : segment.tokens) {
                appendUtf8(token.character, segment.literalUtf8);
                basicPlane = basicPlane && token.character < 0x10000;
                segment.literal.push_back(ushort(token.character));
            }
            if (!basicPlane)
                segment.literal.clear();
        }
        prepareSearch(segment);
        segments.push_back(std::move(segment));
    };
    while (position < length) {
        const QChar c = chars[position];
        if (c == QLatin1Char('*')) {
            ++position;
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
                if (chars[position] == QLatin1Char(']') && !first) {
                    closed = true;
                    ++position;
                    break;
                }
                first = false;
                const char32_t low = codePointAt(chars, length, position);
                char32_t high = low;
                if (position + 1 < length && chars[position] == QLatin1Char('-')
                    && chars[position + 1] != QLatin1Char(']')) {
                    ++position;
                    high = codePointAt(chars, length, position);
                }
                addRange(low, high, set.ranges);
            }
            if (!closed) {
                valid = false;
                segments.clear();
                return;
            }
            joinRanges(set.ranges);
            current.push_back(std::move(set));
        } else {
            Token literal(Kind::Literal);
            literal.character = foldedCodePoint(chars, length, position);
            current.push_back(std::move(literal));
        }
    }
    if (!current.empty())
        closeSegment();
    trailingStar = sawStar;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment &segment = segments[i];
        minimumBytes += segment.minimumBytes;
        if (segment.run.isEmpty())
            continue;
        const int commonness = byteCommonness(uchar(segment.run[segment.runKey]));
        const int requiredCommonness = required.run.isEmpty() ? 0 : byteCommonness(uchar(required.run[required.key]));
        if (required.run.isEmpty() || commonness < requiredCommonness
            || (commonness == requiredCommonness && segment.run.size() > required.run.size()))
            required = {segment.run, segment.runKey, int(i)};
    }
}

bool WildcardPattern::requiredSegmentAt(const char *text, int length, int runPosition) const
{
    const Segment &segment = segments[size_t(required.segment)];
    const int start = charactersBefore(text, 0, runPosition, segment.runToken);
    int end = 0;
    return start >= 0 && segmentAt(FoldedUtf8Text{text, length}, segment, start, end);
}

bool WildcardPattern::matches(const QChar *text, int length) const
{
    return matchText(Utf16Text{text, length});
}

bool WildcardPattern::matchesFoldedUtf8(const char *text, int length) const
{
    return matchText(FoldedUtf8Text{text, length});
}

template <typename Text>
bool WildcardPattern::matchText(const Text &text) const
{
    if (!valid)
        return false;
    if (segments.empty())
        return leadingStar || text.length == 0;
    if constexpr (std::is_same_v<Text, FoldedUtf8Text>) {
        if (text.length < minimumBytes)
            return false;
    }
    const size_t count = segments.size();
    int position = 0;
    size_t next = 0;
    if (!leadingStar) {
        if (!segmentAt(text, segments[0], 0, position))
            return false;
        if (count == 1 && !trailingStar)
            return position == text.length;
        next = 1;
    }
    const size_t middleEnd = trailingStar ? count : count - 1;
    for (; next < middleEnd; ++next) {
        if (!findSegment(text, segments[next], position))
            return false;
    }
    if (trailingStar)
        return true;
    // The last segment must end exactly at the end of the text.
    const Segment &last = segments[count - 1];
    if constexpr (std::is_same_v<Text, FoldedUtf8Text>) {
        if (last.isLiteral) {
            const int start = text.length - last.literalUtf8.size();
            int end = 0;
            return start >= position && segmentAt(text, last, start, end);
        }
    }
    for (int start = position; start < text.length;) {
        int end = 0;
        if (segmentAt(text, last, start, end) && end == text.length)
            return true;
        text.next(start);
    }
    return false;
}

const std::vector<std::pair<char32_t, char32_t>> &caseVariants()
{
    // No character past the first two planes has another case: looking at
    // those two alone spares the first name query milliseconds.
    constexpr char32_t lastWithCase = 0x1FFFF;
    static const std::vector<std::pair<char32_t, char32_t>> variants = [] {
        std::vector<std::pair<char32_t, char32_t>> out;
        for (char32_t code = 0; code <= lastWithCase; ++code) {
            const char32_t folded = QChar::toCaseFolded(code);
            if (folded != code)
                out.emplace_back(code, folded);
        }
        return out;
    }();
    return variants;
}
