#include "readers/rar/rarHeaders.h"

#include "catalog/byteStreams.h"


#include <algorithm>
#include <cstring>

RarWalk walkRarHeaders(InputStream &in, RarHeaderSink &sink)
{
    char signature[8];
    if (!in.seek(0) || !in.readBytes(signature, 7) || std::memcmp(signature, "Rar!\x1A\x07", 6) != 0)
        return RarWalk::corrupt;
    if (signature[6] == 0)
        return walkRar4Headers(in, sink);
    if (signature[6] == 1 && in.readBytes(signature + 7, 1) && signature[7] == 0)
        return walkRar5Headers(in, sink);
    return RarWalk::corrupt;
}

bool moveRarStream(InputStream &in, qint64 position)
{
    const qint64 ahead = position - in.position();
    if (ahead >= 0 && ahead <= qint64(in.buffered().size())) {
        in.skip(ahead);
        return true;
    }
    return position >= 0 && position <= in.size() && in.seek(position);
}

bool readRarComment(InputStream &in, qint64 position, quint64 size, QByteArray &text)
{
    text.resize(int(std::min<quint64>(size, maxRarCommentBytes)));
    if (!moveRarStream(in, position) || !in.readBytes(text.data(), text.size()))
        return false;
    text = rarCommentText(text);
    return true;
}

QByteArray rarCommentText(QByteArray bytes)
{
    const int end = bytes.indexOf('\0');
    bytes.truncate(std::min(end < 0 ? bytes.size() : end, maxRarCommentBytes));
    return bytes;
}
