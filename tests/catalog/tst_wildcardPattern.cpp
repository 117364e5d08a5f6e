// The query patterns: whole-text wildcard matching without regard to case.

#include "catalog/queries/wildcardPattern.h"

#include <QtTest>

#include <random>
#include <vector>

// Wraps QString::fromUtf8 so the rows and letter lists can spell non-ASCII characters as UTF-8
// text.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

namespace {

// A plain matcher to compare against: every character case-folded as a code
// point, then the whole pattern tried at every split, one table cell at a time.
std::vector<char32_t> codePoints(const QString &text)
{
    // Splits UTF-16 into code points. A high surrogate followed by a low one becomes one value, so
    // the pair D83D DE00 gives 0x1F600. A lone surrogate stays its own 16-bit value. This is why
    // "?" takes a pair as a single character.
    std::vector<char32_t> out;
    for (int i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            // Skips the low half that was just joined to the high half.
            ++i;
        }
        out.push_back(code);
    }
    return out;
}

std::vector<char32_t> foldedCodePoints(const QString &text)
{
    // Folds each code point on its own, one value in and one value out. So ß stays ß rather than
    // ss, and a ligature stays one letter. The rows that expect "ss" and "fi" not to match rely on
    // this.
    std::vector<char32_t> out = codePoints(text);
    for (char32_t &code : out)
        code = QChar::toCaseFolded(code);
    return out;
}

// One pattern element. Literal keeps its folded character, One stands for ?, and Run stands for *.
// Set keeps inclusive code-point ranges and a negation flag; a single member is a range whose two
// ends are equal.
struct ReferenceToken
{
    enum Kind { Literal, One, Run, Set } kind = Literal;
    char32_t character = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    // `c` is folded; the ranges hold the pattern's characters as typed.
    bool takes(char32_t c) const
    {
        if (kind == One)
            return true;
        if (kind == Literal)
            return c == character;
        bool in = false;
        for (const auto &range : ranges)
            for (char32_t member = range.first; member <= range.second && !in; ++member)
                in = QChar::toCaseFolded(member) == c;
        // Comparing with `negated` flips the answer for sets opened with ! or ^.
        return in != negated;
    }
};

// Splits the pattern into tokens, then fills a (tokens + 1) by (text + 1) table of booleans from
// the end. The time is the product of the two sizes whatever the stars are, with no backtracking.
// An unclosed set returns false before the text is even looked at.
bool referenceMatch(const QString &pattern, const QString &text)
{
    const std::vector<char32_t> p = codePoints(pattern);
    std::vector<ReferenceToken> tokens;
    for (size_t i = 0; i < p.size();) {
        ReferenceToken token;
        if (p[i] == U'*') {
            token.kind = ReferenceToken::Run;
            ++i;
        } else if (p[i] == U'?') {
            token.kind = ReferenceToken::One;
            ++i;
        } else if (p[i] == U'[') {
            token.kind = ReferenceToken::Set;
            ++i;
            // Only a ! or ^ directly after [ negates the set; anywhere later it is an ordinary
            // member.
            if (i < p.size() && (p[i] == U'!' || p[i] == U'^')) {
                token.negated = true;
                ++i;
            }
            bool closed = false;
            // `first` is true only for the first member, so a ] there is a member, not the end.
            // That is how []] and [!]] each hold ]. The loop ends either at a later ] or when the
            // pattern runs out.
            for (bool first = true; i < p.size(); first = false) {
                if (p[i] == U']' && !first) {
                    closed = true;
                    ++i;
                    break;
                }
                char32_t high = p[i];
                // A - makes a range only when a character follows it and that character is not ].
                // So [a-] holds a and - as two single members. The ranges keep the ends as typed;
                // folding happens later in takes().
                if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']') {
                    high = p[i + 2];
                    token.ranges.emplace_back(p[i], high);
                    i += 3;
                } else {
                    token.ranges.emplace_back(p[i], high);
                    ++i;
                }
            }
            // An unclosed set makes the whole pattern match nothing, even the text identical to
            // the pattern.
            if (!closed)
                return false;
        } else {
            // Every other character is a folded literal, backslash included, so nothing is ever
            // escaped.
            token.character = QChar::toCaseFolded(p[i++]);
        }
        tokens.push_back(token);
    }
    const std::vector<char32_t> t = foldedCodePoints(text);
    // rest[k][j]: tokens from k on match the text from j on.
    std::vector<std::vector<bool>> rest(tokens.size() + 1, std::vector<bool>(t.size() + 1, false));
    // Only the empty rest of the tokens matches the empty rest of the text.
    rest[tokens.size()][t.size()] = true;
    // Both loops count down, so rest[k + 1][...] and rest[k][j + 1] are filled before rest[k][j]
    // reads them. The `k-- > 0` test stops after k = 0 without wrapping the unsigned index.
    for (size_t k = tokens.size(); k-- > 0;) {
        for (size_t j = t.size() + 1; j-- > 0;) {
            // A Run either matches nothing, moving on to token k + 1, or takes t[j] and stays on
            // token k. For *ab on aab: rest[2][2] and rest[1][1] are true, so rest[0][1] is true
            // through the first branch and rest[0][0] through the second.
            if (tokens[k].kind == ReferenceToken::Run)
                rest[k][j] = rest[k + 1][j] || (j < t.size() && rest[k][j + 1]);
            else
                rest[k][j] = j < t.size() && tokens[k].takes(t[j]) && rest[k + 1][j + 1];
        }
    }
    return rest[0][0];
}

// The packed form as the name index stores it, inside a larger buffer.
bool matchesPacked(const WildcardPattern &pattern, const QString &text)
{
    // appendFoldedUtf8 writes the text's bytes, and a zero byte follows them. The length passed
    // leaves that byte out, so the name sits in the buffer the way a name does inside a larger
    // one.
    std::vector<char> bytes;
    appendFoldedUtf8(text, bytes);
    bytes.push_back(0);
    return pattern.matchesFoldedUtf8(bytes.data(), int(bytes.size()) - 1);
}

// The quick check of packed names: a place where the pattern's required run
// stands with its segment matching around it.
bool passesRequiredRun(const WildcardPattern &pattern, const QString &text)
{
    // With no required run there is nothing to reject on, so every text passes.
    if (pattern.requiredRun().isEmpty())
        return true;
    std::vector<char> bytes;
    appendFoldedUtf8(text, bytes);
    const char *end = bytes.data() + bytes.size();
    // Each occurrence that findFoldedRun finds is tested with requiredSegmentAt. On a miss, ++at
    // resumes one byte past that occurrence, so later and overlapping occurrences are still tried.
    // A null result means none is left.
    for (const char *at = bytes.data(); at < end; ++at) {
        at = findFoldedRun(at, end, pattern.requiredRun(), pattern.requiredRunKey());
        if (!at)
            return false;
        if (pattern.requiredSegmentAt(bytes.data(), int(bytes.size()), int(at - bytes.data())))
            return true;
    }
    // Reached when the scan passes the end without finding a place where the segment fits.
    return false;
}

} // namespace

// Qt Test runs each private slot as a test case, and each *_data slot feeds rows to the slot of
// the same name.
class TestWildcardPattern : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void validity_data();
    void validity();
    void manyStarsStayLinear();
    void agreesWithPlainMatcher();
    void packedEmptyText_data();
    void packedEmptyText();
    void caseVariantsAreAll();
};

// Each row gives a pattern, a text and the expected answer, which all three matchers in matching()
// must give.
void TestWildcardPattern::matching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // Two code points above U+FFFF, each stored as two UTF-16 units.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QString grin = QString::fromUcs4(U"\U0001F601");

    // Whole text, any case.
    QTest::newRow("literal") << "abc" << "abc" << true;
    QTest::newRow("literal other case") << "abc" << "ABC" << true;
    QTest::newRow("non-ASCII other case") << utf8("RÉSUMÉ") << utf8("résumé") << true;
    QTest::newRow("prefix only") << "abc" << "abcd" << false;
    QTest::newRow("suffix only") << "bcd" << "abcd" << false;
    QTest::newRow("empty pattern, empty text") << "" << "" << true;
    QTest::newRow("empty pattern, text") << "" << "x" << false;
    QTest::newRow("accent is not its base letter") << utf8("é") << "e" << false;
    // Under simple folding the Kelvin sign U+212A folds to k, and the long s U+017F folds to s.
    QTest::newRow("Kelvin sign is k") << "kelvin" << QString(QChar(0x212A)) + QStringLiteral("elvin") << true;
    QTest::newRow("long s is s") << "*setup*" << QString(QChar(0x017F)) + QStringLiteral("etup.exe") << true;
    // Final sigma folds to σ, so a pattern in σ takes a word ending in ς.
    QTest::newRow("final sigma is sigma") << utf8("*σ") << utf8("ς") << true;
    // A lowercase and capital pair beyond U+FFFF, so the fold has to work on the joined code
    // point, not on each surrogate alone.
    QTest::newRow("supplementary letters fold") << QString::fromUcs4(U"\U00010428") << QString::fromUcs4(U"\U00010400")
                                                << true;
    // Simple folding gives one code point per code point, so neither two-letter pattern here
    // matches its one-letter text.
    QTest::newRow("ligature stays one letter") << "fi" << utf8("\xef\xac\x81") << false;
    QTest::newRow("sharp s stays one letter") << "ss" << utf8("ß") << false;

    // Stars.
    QTest::newRow("star alone, empty text") << "*" << "" << true;
    QTest::newRow("star alone") << "*" << "anything at all" << true;
    // Only the star may match nothing; the a still needs a character.
    QTest::newRow("letter and star, empty text") << "a*" << "" << false;
    QTest::newRow("star crosses slash") << "a*c" << "a/b/c" << true;
    QTest::newRow("extension under a path") << "*.txt" << "inner/dir/readme.TXT" << true;
    QTest::newRow("slash in pattern") << "*/*" << "inner/readme.txt" << true;
    QTest::newRow("slash in pattern, none in text") << "*/*" << "readme.txt" << false;
    // A matcher that fixed the star after the first a seen would fail here; the a's must be tried
    // at each later place.
    QTest::newRow("star needs a retry") << "*ab" << "aab" << true;
    QTest::newRow("star needs several retries") << "*aab" << "aaaab" << true;
    QTest::newRow("stars in order") << "*a*b*c*" << "xaybzc" << true;
    QTest::newRow("stars out of order") << "*a*b*c*" << "xcybza" << false;
    QTest::newRow("star may be empty") << "a*bc" << "abc" << true;
    QTest::newRow("tail must be at the end") << "a*bc" << "abcx" << false;
    QTest::newRow("adjacent stars") << "a**c" << "ac" << true;

    // One character.
    QTest::newRow("question mark") << "a?c" << "abc" << true;
    QTest::newRow("question mark needs one") << "a?c" << "ac" << false;
    QTest::newRow("question mark takes one only") << "a?c" << "abbc" << false;
    QTest::newRow("question mark, accented") << "?" << utf8("é") << true;
    QTest::newRow("question mark, surrogate pair") << "?" << smile << true;
    // The pair counts as one character, so two marks need two characters.
    QTest::newRow("two marks, one surrogate pair") << "??" << smile << false;
    QTest::newRow("pair between letters") << "a?b" << QStringLiteral("a") + smile + QStringLiteral("b") << true;
    QTest::newRow("literal pair") << QStringLiteral("x") + smile << QStringLiteral("X") + smile << true;
    QTest::newRow("star before a pair") << QStringLiteral("*") + smile << QStringLiteral("ab") + grin + smile << true;
    // The star takes the first pair, ? takes the second, and the literal takes the last one.
    QTest::newRow("star then mark over pairs") << QStringLiteral("*?") + grin << smile + smile + grin << true;

    // Sets.
    // The dotted and the dotless i have no other case among i and I (no Turkish folding).
    const QString dotted(QChar(0x0130));
    const QString dotless(QChar(0x0131));
    QTest::newRow("i is not dotted I") << "i" << dotted << false;
    QTest::newRow("I is not dotted I") << "I" << dotted << false;
    QTest::newRow("i is not dotless i") << "i" << dotless << false;
    QTest::newRow("I is not dotless i") << "I" << dotless << false;
    QTest::newRow("dotted I is not i") << dotted << "i" << false;
    QTest::newRow("dotless i is not I") << dotless << "I" << false;
    QTest::newRow("dotted I is itself") << dotted << dotted << true;
    QTest::newRow("dotless i is itself") << dotless << dotless << true;
    // The range folds to h, i and j, none of which is U+0131.
    QTest::newRow("range of i, dotless i") << "[h-j]" << dotless << false;
    QTest::newRow("range of I, dotted I") << "[H-J]" << dotted << false;
    QTest::newRow("set of dotted I, i") << QStringLiteral("[") + dotted + QStringLiteral("]") << "i" << false;
    QTest::newRow("set of dotless i, I") << QStringLiteral("[") + dotless + QStringLiteral("]") << "I" << false;

    QTest::newRow("set member") << "[abc]x" << "bx" << true;
    QTest::newRow("set non-member") << "[abc]x" << "dx" << false;
    QTest::newRow("range, other case") << "[A-C]" << "b" << true;
    QTest::newRow("range below") << "[b-d]" << "a" << false;
    // Ends in different cases: a character or its other case lies between them in code-point order.
    for (const char *text : {"[x", "\\x", "]x", "^x", "_x", "`x", "Zebra", "zebra", "apple", "Apple"})
        QTest::addRow("ends of two cases, %s", text) << "[Z-a]*" << text << true;
    // x, b and y fold to letters outside that list.
    for (const char *text : {"xylo", "Banana", "banana", "Yak"})
        QTest::addRow("ends of two cases, %s", text) << "[Z-a]*" << text << false;
    // Here the first end is above the second, so the member loop in takes() never runs and the
    // range adds nothing.
    QTest::newRow("reversed range takes nothing") << "[a-Z]" << "a" << false;
    QTest::newRow("reversed range, sign between") << "[a-Z]" << "_" << false;
    // X folds to x, which is the set's other member.
    QTest::newRow("reversed range, other members stay") << "[a-Zx]" << "X" << true;
    // A set that takes nothing, once negated, takes every character.
    QTest::newRow("reversed range, negated") << "[!a-Z]" << "a" << true;
    QTest::newRow("negated with bang") << "[!a-c]x" << "bx" << false;
    QTest::newRow("negated with bang, outside") << "[!a-c]x" << "dx" << true;
    QTest::newRow("negated with caret") << "[^a-c]x" << "dx" << true;
    QTest::newRow("negated with caret, inside") << "[^a-c]x" << "Ax" << false;
    QTest::newRow("set takes one character") << "[ab]" << "ab" << false;
    QTest::newRow("closing bracket first is a member") << "[]]" << "]" << true;
    QTest::newRow("dash last is a member") << "[a-]" << "-" << true;
    QTest::newRow("star inside a set is literal") << "[*]" << "*" << true;
    QTest::newRow("star inside a set is not a run") << "[*]" << "ab" << false;
    // The range U+1F600 to U+1F64F, written with pairs at both ends, holds the pair U+1F601.
    const QString pairRange = QStringLiteral("[") + smile + QStringLiteral("-") + QString::fromUcs4(U"\U0001F64F")
        + QStringLiteral("]");
    QTest::newRow("pair range") << pairRange << grin << true;
    // A ] outside a set is an ordinary character.
    QTest::newRow("lone closing bracket is literal") << "a]" << "a]" << true;

    // A backslash is an ordinary character: it escapes nothing.
    QTest::newRow("backslash literal") << "a\\b" << "a\\b" << true;
    // The backslash is a literal and the star after it is still a run. So a\xyz matches, while a*
    // without the backslash does not.
    QTest::newRow("backslash before star") << "a\\*" << "a\\xyz" << true;
    QTest::newRow("backslash does not escape star") << "a\\*" << "a*" << false;
    QTest::newRow("backslash before question mark") << "\\?" << "\\x" << true;

    // An unclosed set makes the whole pattern match nothing.
    QTest::newRow("unclosed set") << "[abc" << "a" << false;
    QTest::newRow("unclosed set, own text") << "[abc" << "[abc" << false;
    QTest::newRow("unclosed set after star") << "*[" << "x[" << false;
    QTest::newRow("unclosed negated set") << "[!" << "[!" << false;
}

// The compiled pattern on the QString, the packed UTF-8 form and the plain reference must each
// agree with the row.
void TestWildcardPattern::matching()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    const WildcardPattern compiled(pattern);
    QCOMPARE(compiled.matches(text), expected);
    QCOMPARE(matchesPacked(compiled, text), expected);
    QCOMPARE(referenceMatch(pattern, text), expected);
}

void TestWildcardPattern::validity_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("plain") << "abc" << true;
    QTest::newRow("closed set") << "[a-z]*" << true;
    QTest::newRow("unclosed set") << "x[a-z" << false;
    QTest::newRow("bracket only") << "[" << false;
    // A ] with no [ before it opens nothing, so the pattern stays valid as a literal.
    QTest::newRow("closing bracket only") << "]" << true;
}

void TestWildcardPattern::validity()
{
    QFETCH(QString, pattern);
    QFETCH(bool, valid);
    QCOMPARE(WildcardPattern(pattern).isValid(), valid);
}

// A backtracking matcher needs time exponential in the stars here; this one
// answers at once.
void TestWildcardPattern::manyStarsStayLinear()
{
    // Thirty *a pairs then *b. A backtracking matcher would try every way of placing the thirty
    // a's among 20000 characters before finding no b.
    QString pattern;
    for (int i = 0; i < 30; ++i)
        pattern += QStringLiteral("*a");
    pattern += QStringLiteral("*b");
    const QString text(20000, QLatin1Char('a'));
    QVERIFY(!WildcardPattern(pattern).matches(text));
    // With a b appended, the last star and b meet the end of the text.
    QVERIFY(WildcardPattern(pattern).matches(text + QLatin1Char('b')));
    // The packed form must also reject the text that has no b.
    QVERIFY(!matchesPacked(WildcardPattern(pattern), text));
}

// Random patterns and texts over a small alphabet with letters whose case
// folding is special (Kelvin sign, long s, sharp s, dotted and dotless i),
// accents, a surrogate pair, lone surrogates and ranges whose ends differ in
// case or are reversed: the text and the packed form both give the plain
// matcher's answer, and the quick check of packed names never turns away a
// text that matches.
void TestWildcardPattern::agreesWithPlainMatcher()
{
    // The alphabet holds the lone halves 0xD800 and 0xDC00. When they fall next to each other in
    // that order, the reference joins them into one code point, so pairs formed by chance are
    // tested too.
    const QStringList letters = {QStringLiteral("a"),      QStringLiteral("b"),      QStringLiteral("A"),
                                 QStringLiteral("k"),      QStringLiteral("s"),      QStringLiteral("/"),
                                 utf8("é"),                utf8("É"),                utf8("ß"),
                                 QString(QChar(0x212A)),   QString(QChar(0x017F)),   QString::fromUcs4(U"\U0001F600"),
                                 QString(QChar(0xD800)),   QString(QChar(0xDC00)),   utf8("\xef\xac\x81"),
                                 QStringLiteral("Z"),      QStringLiteral("_"),      QStringLiteral("I"),
                                 QString(QChar(0x0130)),   QString(QChar(0x0131)),   QStringLiteral("7")};
    // The pieces are the letters plus pattern fragments; the star appears twice so runs are drawn
    // more often.
    QStringList pieces = letters;
    pieces << QStringLiteral("*") << QStringLiteral("*") << QStringLiteral("?") << QStringLiteral("[ab]")
           << QStringLiteral("[!a]") << QStringLiteral("[a-k]") << QStringLiteral("[^/]") << utf8("[é]")
           << QStringLiteral("[") + QChar(0x212A) + QStringLiteral("]") << QStringLiteral("[s-z]")
           << QStringLiteral("[Z-a]") << QStringLiteral("[a-Z]") << QStringLiteral("[h-j]")
           << QStringLiteral("[I-") + QChar(0x0131) + QStringLiteral("]") << QStringLiteral("[0-9]")
           << QStringLiteral("ab") << QStringLiteral("a?b") << utf8("é?[0-9]") << QStringLiteral("[a-c][0-9]");
    // A fixed seed makes every run draw the same patterns, so a failure repeats.
    std::mt19937 random(2024);
    // Gives a number from 0 to n - 1.
    const auto below = [&](int n) { return int(random() % quint32(n)); };
    int matched = 0;
    int turnedAway = 0;
    for (int round = 0; round < 40000; ++round) {
        QString pattern;
        // From zero to six pieces and zero to eight letters, so empty patterns and empty texts
        // also come up. A piece such as [a-c][0-9] counts as one draw.
        for (int i = below(7); i > 0; --i)
            pattern += pieces[below(pieces.size())];
        QString text;
        for (int i = below(9); i > 0; --i)
            text += letters[below(letters.size())];
        const bool expected = referenceMatch(pattern, text);
        matched += expected;
        const WildcardPattern compiled(pattern);
        // Percent-encoding keeps the failure message in ASCII even for accents and surrogates.
        const QByteArray what = "pattern " + pattern.toUtf8().toPercentEncoding() + " text "
            + text.toUtf8().toPercentEncoding();
        QVERIFY2(compiled.matches(text) == expected, what);
        QVERIFY2(matchesPacked(compiled, text) == expected, what + " (packed)");
        const bool passes = passesRequiredRun(compiled, text);
        // The quick check may pass texts that do not match, but it must never turn away one that
        // does.
        QVERIFY2(passes || !expected, what + " (quick check)");
        turnedAway += !passes;
    }
    // The alphabet is small enough that many pairs match, and the quick check
    // still turns many texts away.
    QVERIFY(matched > 1000);
    QVERIFY(turnedAway > 10000);
}

void TestWildcardPattern::packedEmptyText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    // Only the empty pattern and a lone star accept the empty text; any letter or ? needs at least
    // one character.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("star") << "*" << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("star, letter") << "*a" << false;
    QTest::newRow("star, letters, star") << "*ab*" << false;
    QTest::newRow("star, mark, star") << "*?*" << false;
}

// An empty packed text may come without any storage (a catalogue whose
// names are all empty packs no byte at all).
void TestWildcardPattern::packedEmptyText()
{
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    // A null pointer with length 0 is the empty text with no storage at all.
    QCOMPARE(WildcardPattern(pattern).matchesFoldedUtf8(nullptr, 0), expected);
    // A real buffer with length 0 must give the same answer as the null pointer.
    const char none[1] = {0};
    QCOMPARE(WildcardPattern(pattern).matchesFoldedUtf8(none, 0), expected);
}

// The characters whose case folding is another one, as the sets and the name
// pre-filter take them: every one of them, over all the code points.
void TestWildcardPattern::caseVariantsAreAll()
{
    // Walks every code point from 0 to QChar::LastValidCodePoint, surrogates included, and keeps
    // those whose fold differs, in ascending order. The vector comparison checks order as well as
    // content.
    std::vector<std::pair<char32_t, char32_t>> all;
    for (char32_t code = 0; code <= QChar::LastValidCodePoint; ++code) {
        const char32_t folded = QChar::toCaseFolded(code);
        if (folded != code)
            all.emplace_back(code, folded);
    }
    QVERIFY(caseVariants() == all);
}

// The tests use no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestWildcardPattern)
#include "tst_wildcardPattern.moc"
