#pragma once

#include <QByteArray>

#include <bitset>
#include <vector>

// Finds, in packed name bytes, each place where an ASCII run starts with its
// letters in either case, and each byte beyond ASCII that is one of the
// given stops: the places where a name may hold the run once folded. Uses
// the processor's vector instructions where it has them.
class AsciiRunScan
{
public:
    enum class Kernel { Plain, Sse2, Avx2 };
    // The kernels this processor runs, the fastest last.
    static std::vector<Kernel> kernels();

    // `run` is ASCII with its letters small, at least one byte; `stops` holds
    // only bytes of 0x80 and above.
    AsciiRunScan(const QByteArray &run, const std::bitset<256> &stops, Kernel kernel = kernels().back());

    // The first place in [from, end) where the run lies whole, or a stop
    // byte lies; `end` when there is none.
    const char *next(const char *from, const char *end) const;
    // Whether next(from, end) would find anything: told for a text as short
    // as a name, without the kernels' set-up for long stretches.
    bool holds(const char *from, const char *end) const;
    int runLength() const { return run.size(); }

private:
    QByteArray run;
    std::bitset<256> stops;
    bool anyStop;
    Kernel kernel;
    // The run's first and last bytes in every byte of a word, and the case
    // bits that turn a word's capitals into them when they are letters.
    quint64 firstBytes;
    quint64 firstCaseBits;
    quint64 finalBytes;
    quint64 finalCaseBits;
};
