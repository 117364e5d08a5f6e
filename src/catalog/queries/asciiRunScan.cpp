#include "catalog/queries/asciiRunScan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

bool isSmallLetter(uchar c)
{
    return c >= 'a' && c <= 'z';
}

// Whether the run lies at `at`, its letters in either case.
bool runAt(const char *at, const QByteArray &run)
{
    for (int i = 0; i < run.size(); ++i) {
        const uchar byte = uchar(at[i]);
        const uchar wanted = uchar(run[i]);
        if (byte != wanted && !(isSmallLetter(wanted) && (byte | 0x20) == wanted))
            return false;
    }
    return true;
}

const char *plainNext(const char *from, const char *end, const QByteArray &run, const std::bitset<256> &stops)
{
    const qint64 length = run.size();
    for (const char *at = from; at < end; ++at) {
        const uchar byte = uchar(*at);
        if (byte >= 0x80) {
            if (stops[byte])
                return at;
        } else if (end - at >= length && runAt(at, run)) {
            return at;
        }
    }
    return end;
}

// The place of a block's candidate picked by `mask` (bit i for byte i) that
// really is one, or null.
inline const char *firstCandidate(const char *block, unsigned mask, const QByteArray &run,
                                  const std::bitset<256> &stops)
{
    for (; mask; mask &= mask - 1) {
        const char *at = block + __builtin_ctz(mask);
        const uchar byte = uchar(*at);
        if (byte >= 0x80 ? stops[byte] : runAt(at, run))
            return at;
    }
    return nullptr;
}

#if defined(__x86_64__)

// Blocks of 16 bytes: the run's first and last bytes compared at every
// place at once (a letter's case bit set on both sides), and the bytes
// beyond ASCII taken from their high bits.
const char *sse2Next(const char *from, const char *end, const QByteArray &run, const std::bitset<256> &stops,
                     bool anyStop)
{
    const qint64 last = run.size() - 1;
    const uchar first = uchar(run[0]);
    const uchar final = uchar(run[int(last)]);
    const __m128i firstByte = _mm_set1_epi8(char(first));
    const __m128i finalByte = _mm_set1_epi8(char(final));
    const __m128i firstCase = _mm_set1_epi8(isSmallLetter(first) ? 0x20 : 0);
    const __m128i finalCase = _mm_set1_epi8(isSmallLetter(final) ? 0x20 : 0);
    const char *at = from;
    for (; end - at >= last + 16; at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + last));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstCase), firstByte),
                                           _mm_cmpeq_epi8(_mm_or_si128(tail, finalCase), finalByte));
        unsigned mask = unsigned(_mm_movemask_epi8(both));
        if (anyStop)
            mask |= unsigned(_mm_movemask_epi8(head));
        if (mask) {
            if (const char *found = firstCandidate(at, mask, run, stops))
                return found;
        }
    }
    return plainNext(at, end, run, stops);
}

__attribute__((target("avx2"))) const char *avx2Next(const char *from, const char *end, const QByteArray &run,
                                                      const std::bitset<256> &stops, bool anyStop)
{
    const qint64 last = run.size() - 1;
    const uchar first = uchar(run[0]);
    const uchar final = uchar(run[int(last)]);
    const __m256i firstByte = _mm256_set1_epi8(char(first));
    const __m256i finalByte = _mm256_set1_epi8(char(final));
    const __m256i firstCase = _mm256_set1_epi8(isSmallLetter(first) ? 0x20 : 0);
    const __m256i finalCase = _mm256_set1_epi8(isSmallLetter(final) ? 0x20 : 0);
    const char *at = from;
    for (; end - at >= last + 32; at += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + last));
        const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, firstCase), firstByte),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(tail, finalCase), finalByte));
        unsigned mask = unsigned(_mm256_movemask_epi8(both));
        if (anyStop)
            mask |= unsigned(_mm256_movemask_epi8(head));
        if (mask) {
            if (const char *found = firstCandidate(at, mask, run, stops))
                return found;
        }
    }
    return sse2Next(at, end, run, stops, anyStop);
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
    switch (kernel) {
#if defined(__x86_64__)
    case Kernel::Avx2:
        return avx2Next(from, end, run, stops, anyStop);
    case Kernel::Sse2:
        return sse2Next(from, end, run, stops, anyStop);
#endif
    default:
        return plainNext(from, end, run, stops);
    }
}
