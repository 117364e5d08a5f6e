#pragma once

#include <QString>

#include <vector>

// A wildcard pattern matched against a whole text, ignoring case: "*" any run
// of characters ("/" included), "?" one character, "[...]" one character of a
// set with ranges ("[!...]" or "[^...]" for the rest). A backslash is an
// ordinary character. A pattern with an unclosed "[" is invalid and matches
// nothing.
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
    // For a text whose units are case-folded already: the same result, sooner.
    bool matchesFolded(const QChar *text, int length) const;

private:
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
        std::vector<std::pair<char32_t, char32_t>> ranges; // folded, for Set
    };
    struct Segment
    {
        std::vector<Token> tokens;
        // Set when every token is a literal in the Basic Multilingual Plane:
        // such a segment is compared unit by unit, the common and fast case.
        std::vector<ushort> literal;
    };

    static bool tokenMatches(const Token &token, char32_t folded);
    // Whether the segment matches at `position`; `end` then follows its last character.
    template <bool Folded>
    static bool matchesAt(const Segment &segment, const QChar *text, int length, int position, int &end);
    template <bool Folded>
    static bool findFrom(const Segment &segment, const QChar *text, int length, int &position);
    template <bool Folded>
    bool matchText(const QChar *text, int length) const;

    std::vector<Segment> segments;
    bool leadingStar = false;
    bool trailingStar = false;
    bool valid = true;
};

// The case-folded code point at `position`, which moves past it.
char32_t foldedCodePoint(const QChar *text, int length, int &position);
