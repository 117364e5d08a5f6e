#pragma once

#include "catalog/store/defaultInitAllocator.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <string_view>
#include <vector>

// Texts kept as UTF-8 one after another and found by number: a catalogue's
// directory paths, hundreds of thousands of them, without a heap block each.
// Growing throws std::bad_alloc when the memory is not there.
class PackedTexts
{
public:
    quint32 size() const { return quint32(starts.size() - 1); }
    std::string_view utf8(quint32 i) const { return {bytes.data() + starts[i], size_t(starts[i + 1] - starts[i])}; }
    QString text(quint32 i) const;

    // Bytes in the form canonicalUtf8() gives.
    void append(std::string_view text);
    void append(const QString &text);
    // For many texts written at once on many threads: `count` more texts of
    // `byteCount` bytes in all, counted but not yet written. Each text of the
    // run must go in with writeRunText() before any text is read.
    struct Run
    {
        char *bytes;
        quint64 *ends; // where each text of the run ends in the store's bytes
        quint64 place; // where the run begins in the store's bytes
    };
    Run appendRun(quint32 count, quint64 byteCount);
    // Text k of the run, `offset` bytes into it.
    static void writeRunText(const Run &run, quint32 k, quint64 offset, std::string_view text)
    {
        std::copy(text.begin(), text.end(), run.bytes + offset);
        run.ends[k] = run.place + offset + text.size();
    }
    // Room for `count` more texts of `byteCount` bytes in all, so that appending
    // them copies nothing; more or longer texts still fit.
    void reserve(quint32 count, quint64 byteCount);
    // Keeps the first `count` texts.
    void truncate(quint32 count);
    void clear();
    // Keeps, in order, the texts whose number `keep` accepts.
    template <typename Keep>
    void keepOnly(const Keep &keep)
    {
        quint32 kept = 0;
        quint64 end = 0;
        for (quint32 i = 0; i < size(); ++i) {
            if (!keep(i))
                continue;
            const std::string_view text = utf8(i);
            std::copy(text.begin(), text.end(), bytes.begin() + qint64(end));
            starts[kept] = end;
            end += text.size();
            ++kept;
        }
        starts[kept] = end;
        starts.resize(size_t(kept) + 1);
        bytes.resize(end);
    }

private:
    // Left unwritten when they grow: a run's pages are first touched by the threads that fill it.
    std::vector<char, DefaultInitAllocator<char>> bytes;
    std::vector<quint64, DefaultInitAllocator<quint64>> starts{0}; // one more than there are texts
};
