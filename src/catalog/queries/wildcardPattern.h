#pragma once

#include <QByteArray>
#include <QString>

#include <bitset>
#include <utility>
#include <vector>

// A wildcard pattern matched against a whole text, ignoring case: "*" any run
// of characters ("/" included), "?" one character, "[...]" one character of a
// set with ranges ("[!...]" or "[^...]" for the rest). A range takes a
// character when it or another case of it lies between the ends in code-point
// order ("[Z-a]" takes Z, z, a, A and the six signs between Z and a, such as
// "_"); a reversed range takes nothing. Cases are those of Unicode's simple
// case folding, so the dotted and the dotless i stay apart from i and I. A
// backslash is an ordinary character. A pattern with an unclosed "[" is
// invalid and matches nothing.
//
// The stars cut the pattern into segments. The first segment must match at
// the start of the text and the last at its end; each segment between is
// taken at its leftmost place, which is always right, since a star before the
// next segment absorbs whatever the leftmost choice leaves over. So matching
// never backtracks, however many stars a pattern holds.
class WildcardPattern
{
public:
    WildcardPattern() = default;
    explicit WildcardPattern(const QString &pattern);

    bool isValid() const { return valid; }
    bool matches(const QString &text) const { return matches(text.constData(), text.size()); }
    bool matches(const QChar *text, int length) const;
    // For UTF-8 text whose characters are case-folded already (see foldedUtf8):
    // the same result as for the original text, reading half the bytes.
    bool matchesFoldedUtf8(const char *text, int length) const;

    // A run of folded UTF-8 bytes that every matching text holds, from the
    // segment whose run has the rarest byte: a search over many packed names
    // for it skips most names before any matching. Empty when no segment has
    // a literal character.
    const QByteArray &requiredRun() const { return required.run; }
    int requiredRunKey() const { return required.key; }
    // Whether the segment of the required run matches in the folded UTF-8
    // text with that run at `runPosition`.
    bool requiredSegmentAt(const char *text, int length, int runPosition) const;

    enum class Kind { Literal, AnyOne, Set };
    struct Token
    {
        explicit Token(Kind tokenKind)
            : kind(tokenKind)
        {
        }
        Kind kind;
        char32_t character = 0; // folded, for Literal
        bool negated = false;   // for Set
        std::vector<std::pair<char32_t, char32_t>> ranges; // the folded characters a Set takes, sorted
    };
    struct Segment
    {
        std::vector<Token> tokens;
        // When every token is a literal, the segment is compared as a run of
        // folded UTF-8 bytes or, when all its characters are in the Basic
        // Multilingual Plane, of folded UTF-16 units: the common, fast case.
        QByteArray literalUtf8;
        std::vector<ushort> literal;
        bool isLiteral = false;
        // The run of literal tokens with the rarest byte (the longest of
        // equals) as folded UTF-8, the index of its first token and the
        // offset of that byte: a search keyed on the byte finds the few
        // places worth matching the whole segment at.
        QByteArray run;
        int runToken = 0;
        int runKey = 0;
        // For a segment without literals that starts with a set of ASCII
        // characters only: the bytes it can start at.
        std::bitset<256> firstBytes;
        bool scanFirstBytes = false;
        int minimumBytes = 0;
    };

private:
    template <typename Text>
    bool matchText(const Text &text) const;

    std::vector<Segment> segments;
    struct RequiredRun
    {
        QByteArray run;
        int key = 0;
        int segment = -1;
    } required;
    int minimumBytes = 0; // of folded UTF-8 text that can match
    bool leadingStar = false;
    bool trailingStar = false;
    bool valid = true;
};

// The case-folded code point at `position`, which moves past it.
char32_t foldedCodePoint(const QChar *text, int length, int &position);

// The first place in [from, end) where `run` starts and ends by `end`, found
// through its byte at `key`; null when there is none.
const char *findFoldedRun(const char *from, const char *end, const QByteArray &run, int key);

// Every character whose case folding is another character, with that
// folding, in code-point order.
const std::vector<std::pair<char32_t, char32_t>> &caseVariants();

// The text case-folded character by character and encoded as UTF-8.
void appendFoldedUtf8(const QString &text, std::vector<char> &out);
