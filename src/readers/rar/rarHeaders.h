#pragma once

#include <QByteArray>
#include <QDate>

class InputStream;

// One member as its header describes it.
struct RarMember
{
    QByteArray name; // UTF-8 where the archive says which characters it holds, else the stored bytes
    quint64 size = 0;
    QDate date;
    qint32 time = -1;
    bool directory = false;
};

// What the header walk hands on, in archive order.
class RarHeaderSink
{
public:
    virtual ~RarHeaderSink() = default;
    // false ends the walk.
    virtual bool member(const RarMember &member) = 0;
    // A stored comment, cut at its first NUL.
    virtual void comment(const QByteArray &text) = 0;
    // A comment that only a RAR decompressor could read.
    virtual void compressedComment() = 0;
};

enum class RarWalk { ended, corrupt, stopped };

// The longest comment taken.
constexpr int maxRarCommentBytes = 16383;

// The headers of a RAR 4 or RAR 5 archive, with the stream just after the
// signature; member data is skipped, never read.
RarWalk walkRar4Headers(InputStream &in, RarHeaderSink &sink);
RarWalk walkRar5Headers(InputStream &in, RarHeaderSink &sink);

// Moves to `position`, within the buffered bytes when it can: the headers of
// small members lie close together.
bool moveRarStream(InputStream &in, qint64 position);

// The comment bytes of a stored comment block of `size` bytes at `position`.
bool readRarComment(InputStream &in, qint64 position, quint64 size, QByteArray &text);
// Stored comment bytes up to the first NUL, at most the longest comment taken.
QByteArray rarCommentText(QByteArray bytes);

