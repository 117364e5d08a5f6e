#include "catalog/wildcardPattern.h"

char32_t foldedCodePoint(const QChar *text, int length, int &position)
{
    char32_t code = text[position].unicode();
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
    while (position < length) {
        const QChar c = chars[position];
        if (c == QLatin1Char('*')) {
            ++position;
            // Runs of stars are one star.
            if (tokens.empty() || tokens.back().kind != Kind::AnyRun)
                tokens.push_back(Token(Kind::AnyRun));
        } else if (c == QLatin1Char('?')) {
            ++position;
            tokens.push_back(Token(Kind::AnyOne));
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
                const char32_t low = foldedCodePoint(chars, length, position);
                char32_t high = low;
                if (position + 1 < length && chars[position] == QLatin1Char('-')
                    && chars[position + 1] != QLatin1Char(']')) {
                    ++position;
                    high = foldedCodePoint(chars, length, position);
                }
                set.ranges.emplace_back(std::min(low, high), std::max(low, high));
            }
            if (!closed) {
                valid = false;
                tokens.clear();
                return;
            }
            tokens.push_back(std::move(set));
        } else {
            Token literal(Kind::Literal);
            literal.character = foldedCodePoint(chars, length, position);
            tokens.push_back(std::move(literal));
        }
    }
}

bool WildcardPattern::tokenMatches(const Token &token, char32_t folded) const
{
    switch (token.kind) {
    case Kind::Literal:
        return token.character == folded;
    case Kind::AnyOne:
        return true;
    case Kind::Set: {
        bool inSet = false;
        for (const auto &range : token.ranges) {
            if (folded >= range.first && folded <= range.second) {
                inSet = true;
                break;
            }
        }
        return inSet != token.negated;
    }
    case Kind::AnyRun:
        break;
    }
    return false;
}

// Greedy matching that backtracks only to the last star: every earlier star
// can stretch as far as the last one could, so no other choice needs revisiting.
bool WildcardPattern::matches(const QChar *text, int length) const
{
    if (!valid)
        return false;
    const size_t tokenCount = tokens.size();
    size_t t = 0;
    int position = 0;
    size_t starToken = tokenCount; // none yet
    int starPosition = 0;
    while (position < length) {
        if (t < tokenCount && tokens[t].kind == Kind::AnyRun) {
            starToken = t++;
            starPosition = position;
            continue;
        }
        int next = position;
        const char32_t folded = foldedCodePoint(text, length, next);
        if (t < tokenCount && tokenMatches(tokens[t], folded)) {
            ++t;
            position = next;
            continue;
        }
        if (starToken == tokenCount)
            return false;
        // Let the last star take one more character and try again after it.
        t = starToken + 1;
        foldedCodePoint(text, length, starPosition);
        position = starPosition;
    }
    while (t < tokenCount && tokens[t].kind == Kind::AnyRun)
        ++t;
    return t == tokenCount;
}
