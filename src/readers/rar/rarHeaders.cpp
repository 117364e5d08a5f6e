/*
 * Moves a RAR input stream and reads stored comments for both header walks.
 */
#include "readers/rar/rarHeaders.h"

#include "catalog/catalogFile/byteStreams.h"

#include <algorithm>
#include <cstring>

bool moveRarStream(InputStream &in, qint64 position)
{
    const qint64 ahead = position - in.position();
    // A target within the buffered bytes ahead is reached by skipping. Anything else, including a
    // move backwards, seeks after a range check.
    if (ahead >= 0 && ahead <= qint64(in.buffered().size())) {
        in.skip(ahead);
        return true;
    }
    return position >= 0 && position <= in.size() && in.seek(position);
}

bool readRarComment(InputStream &in, qint64 position, quint64 size, QByteArray &text)
{
    // The read is capped at maxRarCommentBytes, whatever size the header gives.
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
