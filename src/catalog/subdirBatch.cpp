#include "catalog/subdirBatch.h"

#include "catalog/packedTexts.h"
#include "catalog/textStore.h"
#include "catalog/threadBudget.h"

#include <QtEndian>

#include <algorithm>

namespace {

// The volume number before each path.
constexpr size_t numberBytes = 4;
// Below this many bytes of paths a thread costs more than it saves.
constexpr size_t leastBytesPerThread = size_t(1) << 18;

} // namespace

quint32 SubdirBatch::scan(std::string_view bytes, quint32 most)
{
    data = bytes.data();
    starts.clear();
    pathEnds.assign(1, 0);
    size_t at = 0;
    while (starts.size() < most && bytes.size() - at > numberBytes) {
        const std::string_view rest = bytes.substr(at + numberBytes);
        const size_t feed = rest.find('\n');
        if (feed == std::string_view::npos || !keepsCanonicalUtf8(rest.substr(0, feed)))
            break;
        starts.push_back(quint32(at));
        pathEnds.push_back(pathEnds.back() + feed);
        at += numberBytes + feed + 1;
    }
    endOffset = qint64(at);
    return quint32(starts.size());
}

void SubdirBatch::copy(PackedTexts &paths, quint32 *volumes, const SettleVolume &settle) const
{
    const quint32 count = quint32(starts.size());
    if (count == 0)
        return;
    const quint64 runBytes = pathEnds.back();
    const PackedTexts::Run run = paths.appendRun(count, runBytes);
    // Shared out by bytes, which the copying and its page faults grow with:
    // each slice takes the entries whose paths start in it, the last one also
    // empty paths at the very end.
    const auto firstStartingAt = [this, count](quint64 offset) {
        return quint32(std::lower_bound(pathEnds.begin(), pathEnds.begin() + count, offset) - pathEnds.begin());
    };
    runInSlices(runBytes, leastBytesPerThread, [&](size_t, size_t from, size_t to) {
        const quint32 end = to == runBytes ? count : firstStartingAt(to);
        for (quint32 k = firstStartingAt(from); k < end; ++k) {
            const char *entry = data + starts[k];
            const std::string_view path(entry + numberBytes, size_t(pathEnds[k + 1] - pathEnds[k]));
            PackedTexts::writeRunText(run, k, pathEnds[k], path);
            volumes[k] = settle(k, qFromLittleEndian<quint32>(entry));
        }
    });
}
