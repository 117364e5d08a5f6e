#pragma once

#include <QString>
#include <QtGlobal>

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
    std::vector<char> bytes;
    std::vector<quint64> starts{0}; // one more than there are texts
};
