#include "catalog/queries/asciiRunScan.h"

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

// Whether the run lies at `at`, its letters in either case.
inline bool runAt(const char *at, const Needle &needle)
{
    for (qint64 i = 0; i <= needle.last; ++i) {
        const uchar byte = uchar(at[i]);
        const uchar wanted = uchar(needle.run[i]);
        if (byte != wanted && !(isSmallLetter(wanted) && (byte | 0x20) == wanted))
            return false;
    }
    return true;
}

// Whether the byte at `at`, a candidate, starts the run or is a stop.
inline bool isFound(const char *at, const Needle &needle)
{
    const uchar byte = uchar(*at);
    return byte >= 0x80 ? needle.stops[byte] : runAt(at, needle);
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

// The bytes of `word` equal to `byte`, a letter in either case, as their high
// bits; a byte above a true one may show too.
inline quint64 bytesEqual(quint64 word, uchar byte)
{
    constexpr quint64 ones = 0x0101010101010101u;
    const quint64 caseBits = isSmallLetter(byte) ? 0x2020202020202020u : 0;
    const quint64 differences = (word | caseBits) ^ (ones * byte);
    return (differences - ones) & ~differences & 0x8080808080808080u;
}

// Eight bytes at a time as one word, as the vector kernels do with more,
// then byte by byte: what short names mostly take.
inline const char *plainNext(const char *from, const char *end, const Needle &needle)
{
    const char *at = from;
    for (; end - at >= needle.last + 8; at += 8) {
        quint64 head;
        quint64 tail;
        std::memcpy(&head, at, sizeof head);
        std::memcpy(&tail, at + needle.last, sizeof tail);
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
        } else if (end - at > needle.last && runAt(at, needle)) {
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
