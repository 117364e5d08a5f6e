#include "catalog/queries/asciiRunScan.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

bool isSmallLetter(uchar c)
{
    return c >= 'a' && c <= 'z';
}

// What the kernels look for, read out of the scan once per call.
struct Needle
{
    const char *run;
    qint64 last; // the run's length less one
    uchar first;
    uchar final;
    const std::bitset<256> &stops;
    bool anyStop;
};

// Whether `run`, `last` + 1 bytes, lies at `at`, its letters in either case.
inline bool runAt(const char *at, const char *run, qint64 last)
{
    for (qint64 i = 0; i <= last; ++i) {
        const uchar byte = uchar(at[i]);
        const uchar wanted = uchar(run[i]);
        if (byte != wanted && !(isSmallLetter(wanted) && (byte | 0x20) == wanted))
            return false;
    }
    return true;
}

// Whether the byte at `at`, a candidate, starts the run or is a stop.
inline bool isFound(const char *at, const Needle &needle)
{
    const uchar byte = uchar(*at);
    return byte >= 0x80 ? needle.stops[byte] : runAt(at, needle.run, needle.last);
}

// The place of a block's candidate picked by `mask` (bit i for byte i) that
// really is one, or null.
inline const char *firstCandidate(const char *block, unsigned mask, const Needle &needle)
{
    for (; mask; mask &= mask - 1) {
        const char *at = block + __builtin_ctz(mask);
        if (isFound(at, needle))
            return at;
    }
    return nullptr;
}

constexpr quint64 ones = 0x0101010101010101u;

// The bits that, set in every byte of a word, make both cases of `byte` equal
// to it when it is a small letter; none otherwise.
quint64 caseBitsFor(uchar byte)
{
    return isSmallLetter(byte) ? 0x2020202020202020u : 0;
}

// The zero bytes of `differences`, as their high bits; a byte above a true
// one may show too.
inline quint64 zeroBytes(quint64 differences)
{
    return (differences - ones) & ~differences & 0x8080808080808080u;
}

// The bytes of `word` equal to `byte`, a letter in either case, as their high
// bits; a byte above a true one may show too.
inline quint64 bytesEqual(quint64 word, uchar byte)
{
    return zeroBytes((word | caseBitsFor(byte)) ^ (ones * byte));
}

// Whether the run lies at one of the places from `at` picked by `mask`:
// place i by bit (i << shift), as a word's high bits (shift 3) or a block's
// bits (shift 0) give them.
bool runAtAny(const char *at, quint64 mask, int shift, const char *run, qint64 last)
{
    for (; mask; mask &= mask - 1) {
        if (runAt(at + (__builtin_ctzll(mask) >> shift), run, last))
            return true;
    }
    return false;
}

inline quint64 wordAt(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether a byte of [from, from + length) is one of `stops`, all beyond
// ASCII: a name mostly has no byte beyond ASCII, told a word at a time.
bool holdsStop(const char *from, qint64 length, const std::bitset<256> &stops)
{
    quint64 bytes = 0;
    qint64 i = 0;
    for (; i + 8 <= length; i += 8)
        bytes |= wordAt(from + i);
    if (length >= 8) {
        bytes |= wordAt(from + length - 8);
    } else {
        for (; i < length; ++i)
            bytes |= uchar(from[i]);
    }
    if (!(bytes & 0x8080808080808080u))
        return false;
    for (i = 0; i < length; ++i) {
        if (stops[uchar(from[i])])
            return true;
    }
    return false;
}

// Eight bytes at a time as one word, as the vector kernels do with more,
// then byte by byte: what short names mostly take.
inline const char *plainNext(const char *from, const char *end, const Needle &needle)
{
    const char *at = from;
    for (; end - at >= needle.last + 8; at += 8) {
        const quint64 head = wordAt(at);
        const quint64 tail = wordAt(at + needle.last);
        quint64 mask = bytesEqual(head, needle.first) & bytesEqual(tail, needle.final);
        if (needle.anyStop)
            mask |= head & 0x8080808080808080u;
        for (; mask; mask &= mask - 1) {
            const char *candidate = at + __builtin_ctzll(mask) / 8;
            if (isFound(candidate, needle))
                return candidate;
        }
    }
    for (; at < end; ++at) {
        const uchar byte = uchar(*at);
        if (byte >= 0x80) {
            if (needle.stops[byte])
                return at;
        } else if (end - at > needle.last && runAt(at, needle.run, needle.last)) {
            return at;
        }
    }
    return end;
}

#if defined(__x86_64__)

// Blocks of 16 bytes: the run's first and last bytes compared at every
// place at once (a letter's case bit set on both sides), and the bytes
// beyond ASCII taken from their high bits.
const char *sse2Next(const char *from, const char *end, const Needle &needle)
{
    const __m128i firstByte = _mm_set1_epi8(char(needle.first));
    const __m128i finalByte = _mm_set1_epi8(char(needle.final));
    const __m128i firstCase = _mm_set1_epi8(isSmallLetter(needle.first) ? 0x20 : 0);
    const __m128i finalCase = _mm_set1_epi8(isSmallLetter(needle.final) ? 0x20 : 0);
    const char *at = from;
    for (; end - at >= needle.last + 16; at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + needle.last));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstCase), firstByte),
                                           _mm_cmpeq_epi8(_mm_or_si128(tail, finalCase), finalByte));
        unsigned mask = unsigned(_mm_movemask_epi8(both));
        if (needle.anyStop)
            mask |= unsigned(_mm_movemask_epi8(head));
        if (mask) {
            if (const char *found = firstCandidate(at, mask, needle))
                return found;
        }
    }
    return plainNext(at, end, needle);
}

__attribute__((target("avx2"))) const char *avx2Next(const char *from, const char *end, const Needle &needle)
{
    const __m256i firstByte = _mm256_set1_epi8(char(needle.first));
    const __m256i finalByte = _mm256_set1_epi8(char(needle.final));
    const __m256i firstCase = _mm256_set1_epi8(isSmallLetter(needle.first) ? 0x20 : 0);
    const __m256i finalCase = _mm256_set1_epi8(isSmallLetter(needle.final) ? 0x20 : 0);
    const char *at = from;
    for (; end - at >= needle.last + 32; at += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + needle.last));
        const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, firstCase), firstByte),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(tail, finalCase), finalByte));
        unsigned mask = unsigned(_mm256_movemask_epi8(both));
        if (needle.anyStop)
            mask |= unsigned(_mm256_movemask_epi8(head));
        if (mask) {
            if (const char *found = firstCandidate(at, mask, needle))
                return found;
        }
    }
    return sse2Next(at, end, needle);
}

#endif

} // namespace

std::vector<AsciiRunScan::Kernel> AsciiRunScan::kernels()
{
    std::vector<Kernel> available{Kernel::Plain};
#if defined(__x86_64__)
    available.push_back(Kernel::Sse2);
    if (__builtin_cpu_supports("avx2"))
        available.push_back(Kernel::Avx2);
#endif
    return available;
}

AsciiRunScan::AsciiRunScan(const QByteArray &ascii, const std::bitset<256> &stopBytes, Kernel chosen)
    : run(ascii)
    , stops(stopBytes)
    , anyStop(stopBytes.any())
    , kernel(chosen)
    , firstBytes(ones * uchar(run.at(0)))
    , firstCaseBits(caseBitsFor(uchar(run.at(0))))
    , finalBytes(ones * uchar(run.at(run.size() - 1)))
    , finalCaseBits(caseBitsFor(uchar(run.at(run.size() - 1))))
{
}

const char *AsciiRunScan::next(const char *from, const char *end) const
{
    const qint64 last = run.size() - 1;
    const Needle needle{run.constData(), last, uchar(run[0]), uchar(run[int(last)]), stops, anyStop};
    // A name is mostly shorter than a vector.
    if (end - from < last + 16)
        return plainNext(from, end, needle);
    switch (kernel) {
#if defined(__x86_64__)
    case Kernel::Avx2:
        return avx2Next(from, end, needle);
    case Kernel::Sse2:
        return sse2Next(from, end, needle);
#endif
    default:
        return plainNext(from, end, needle);
    }
}

bool AsciiRunScan::holds(const char *from, const char *end) const
{
    if (anyStop && holdsStop(from, end - from, stops))
        return true;
    const char *wanted = run.constData();
    const qint64 last = run.size() - 1;
    // The places where the run may start.
    const qint64 places = end - from - last;
    if (places < 8) {
        for (qint64 at = 0; at < places; ++at) {
            if (runAt(from + at, wanted, last))
                return true;
        }
        return false;
    }
    // The places go by in steps of a block of 16 or a word of 8, the last
    // step ending on the last place: it may go over places already looked
    // at, which only looks at them again.
#if defined(__x86_64__)
    if (places >= 16) {
        const __m128i firstByte = _mm_set1_epi64x(qint64(firstBytes));
        const __m128i firstCase = _mm_set1_epi64x(qint64(firstCaseBits));
        const __m128i finalByte = _mm_set1_epi64x(qint64(finalBytes));
        const __m128i finalCase = _mm_set1_epi64x(qint64(finalCaseBits));
        const char *lastBlock = from + places - 16;
        for (const char *at = from;; at = std::min(at + 16, lastBlock)) {
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + last));
            const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstCase), firstByte),
                                               _mm_cmpeq_epi8(_mm_or_si128(tail, finalCase), finalByte));
            const quint64 mask = unsigned(_mm_movemask_epi8(both));
            if (mask && runAtAny(at, mask, 0, wanted, last))
                return true;
            if (at == lastBlock)
                return false;
        }
    }
#endif
    const char *lastWord = from + places - 8;
    for (const char *at = from;; at = std::min(at + 8, lastWord)) {
        // A byte is zero in both differences where the first and the last byte are there.
        const quint64 differences = ((wordAt(at) | firstCaseBits) ^ firstBytes)
                                  | ((wordAt(at + last) | finalCaseBits) ^ finalBytes);
        const quint64 mask = zeroBytes(differences);
        if (mask && runAtAny(at, mask, 3, wanted, last))
            return true;
        if (at == lastWord)
            return false;
    }
}
