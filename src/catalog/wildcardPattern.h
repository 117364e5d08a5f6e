#pragma once

#include <QString>

#include <vector>

// A wildcard pattern matched against a whole text, ignoring case: "*" any run
// of characters ("/" included), "?" one character, "[...]" one character of a
// set with ranges ("[!...]" or "[^...]" for the rest). A backslash is an
// ordinary character. A pattern with an unclosed "[" is invalid and matches
// nothing. Matching never backtracks more than one star at a time, so many
// stars cost no more than one.
class WildcardPattern
{
public:
    WildcardPattern() = default;
    explicit WildcardPattern(const QString &pattern);

    bool isValid() const { return valid; }
    bool matches(const QString &text) const { return matches(text.constData(), text.size()); }
    bool matches(const QChar *text, int length) const;

private:
    enum class Kind { Literal, AnyOne, AnyRun, Set };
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

    bool tokenMatches(const Token &token, char32_t folded) const;

    std::vector<Token> tokens;
    bool valid = true;
};

// The text's characters, case-folded, as code points.
char32_t foldedCodePoint(const QChar *text, int length, int &position);
