/*
 * Builds and reads the frames exchanged between the program and its worker. On the worker's side,
 * AnswerEncoder gathers members into one buffer and sends a members frame once it reaches about
 * membersFrameSize. It flushes that buffer before a description or an end, so frames keep their
 * order. After any failed send it marks programGone and sends nothing more. On the program's side,
 * AnswerDecoder keeps the socket bytes in pending, cuts out whole frames by their length field,
 * and hands each one to frame(), which passes members and descriptions to the answers and records
 * the end. reset() must come before each job.
 */
#include "readers/describer/describerProtocol.h"

#include <QtEndian>

#include <cstring>

namespace {

// The kind is the byte that follows the 4-byte length.
enum FrameKind : quint8 { requestFrame = 1, membersFrame, descriptionFrame, endFrame };

// The header is the 4-byte length plus the kind byte.
constexpr int frameHeaderSize = 5;
// Members are sent in frames of about this size: few system calls, little held.
constexpr int membersFrameSize = 64 * 1024;

// Writes the value low byte first: 0x0102 in 2 bytes gives 02 01.
void appendNumber(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
}

QByteArray frameOf(quint8 kind, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(frameHeaderSize + payload.size());
    // The length counts the kind byte and the payload but not the length field itself. A 10-byte
    // payload gives length 11 and a 15-byte frame.
    appendNumber(frame, quint64(payload.size()) + 1, 4);
    frame.append(char(kind));
    frame.append(payload);
    return frame;
}

// Reads fields from a frame's payload; any read past its end fails them all.
class PayloadCursor
{
public:
    PayloadCursor(const char *bytes, quint32 size) : at(bytes), left(size) {}

    template <typename T>
    std::optional<T> number()
    {
        // The check comes before the read, so a short payload never moves the cursor.
        if (left < sizeof(T))
            return std::nullopt;
        const T value = qFromLittleEndian<T>(at);
        take(sizeof(T));
        return value;
    }
    const char *bytes(quint64 count)
    {
        if (left < count)
            return nullptr;
        const char *start = at;
        take(count);
        return start;
    }
    bool atEnd() const { return left == 0; }

private:
    void take(quint64 count)
    {
        at += count;
        left -= count;
    }

    const char *at;
    quint64 left;
};

bool knownJob(quint8 job)
{
    // Only a job byte inside the enum's range is cast to LibraryJob.
    return job >= quint8(LibraryJob::sevenZipListing) && job <= quint8(LibraryJob::soundDescription);
}

bool knownEnd(quint8 end)
{
    return end >= quint8(LibraryEnd::done) && end <= quint8(LibraryEnd::corrupt);
}

// One member as the members frame holds it: the name's UTF-16 units, the
// size, and the time when there is one.
void appendMember(QByteArray &out, const LibraryMember &member)
{
    // A name too long for a frame is cut: no archive holds such a name.
    const int units = std::min(member.name.size(), int(largestDescriberFrame - 64) / 2);
    appendNumber(out, quint64(units), 4);
    for (int i = 0; i < units; ++i)
        appendNumber(out, member.name[i].unicode(), 2);
    appendNumber(out, member.size, 8);
    // The flag is followed by all 8 time bytes, written as 0 when there is no time. Every member
    // therefore takes 21 bytes plus two per name unit: "ab" takes 25.
    out.append(char(member.fileTime ? 1 : 0));
    appendNumber(out, member.fileTime.value_or(0), 8);
}

std::optional<LibraryMember> readMember(PayloadCursor &cursor)
{
    const std::optional<quint32> units = cursor.number<quint32>();
    if (!units)
        return std::nullopt;
    // The count is widened to quint64 before doubling so it cannot overflow. bytes() returns null
    // when the name would run past the payload.
    const char *name = cursor.bytes(quint64(*units) * 2);
    const std::optional<quint64> size = cursor.number<quint64>();
    const std::optional<quint8> hasTime = cursor.number<quint8>();
    const std::optional<quint64> time = cursor.number<quint64>();
    // Every field is read before one shared check. A time flag other than 0 or 1 also counts as
    // garbled.
    if (!name || !size || !hasTime || *hasTime > 1 || !time)
        return std::nullopt;
    LibraryMember member;
    member.name.resize(int(*units));
    for (int i = 0; i < int(*units); ++i)
        member.name[i] = QChar(qFromLittleEndian<quint16>(name + 2 * i));
    member.size = *size;
    if (*hasTime)
        member.fileTime = *time;
    return member;
}

} // namespace

QByteArray encodeRequest(const DescriberRequest &request)
{
    QByteArray payload;
    // The payload is the job byte followed by the path in UTF-8, with no terminator. An empty path
    // leaves only the job byte.
    payload.append(char(request.job));
    payload.append(request.namedPath.toUtf8());
    return frameOf(requestFrame, payload);
}

std::optional<DescriberRequest> decodeRequest(const QByteArray &frame)
{
    // The frame must hold a header and a job byte, be a request, name a known job, and have a
    // length field equal to everything after it.
    if (frame.size() < frameHeaderSize + 1 || quint8(frame[4]) != requestFrame || !knownJob(quint8(frame[5]))
        || qFromLittleEndian<quint32>(frame.constData()) != quint32(frame.size() - 4))
        return std::nullopt;
    return DescriberRequest{LibraryJob(quint8(frame[5])), QString::fromUtf8(frame.mid(frameHeaderSize + 1))};
}

AnswerEncoder::AnswerEncoder(std::function<bool(const QByteArray &)> sendFrame) : send(std::move(sendFrame)) {}

bool AnswerEncoder::member(const LibraryMember &member)
{
    if (programGone)
        return false;
    appendMember(members, member);
    // A frame goes out once the buffer reaches membersFrameSize, so it can exceed that size by at
    // most one member.
    return members.size() < membersFrameSize || flushMembers();
}

void AnswerEncoder::description(const QByteArray &text)
{
    // The description is cut so it fits in the largest frame together with its kind byte. It is
    // sent only when the members before it went out.
    if (flushMembers())
        sendFrame(descriptionFrame, text.left(largestDescriberFrame - 1));
}

bool AnswerEncoder::end(LibraryEnd jobEnd)
{
    return flushMembers() && sendFrame(endFrame, QByteArray(1, char(jobEnd)));
}

bool AnswerEncoder::flushMembers()
{
    // With nothing held, the result only reports whether the program is still there.
    if (members.isEmpty())
        return !programGone;
    const bool sent = sendFrame(membersFrame, members);
    // The buffer is cleared even when the send failed, because no more is sent after that.
    members.clear();
    return sent;
}

bool AnswerEncoder::sendFrame(quint8 kind, const QByteArray &payload)
{
    // Once send has failed, no later frame is tried.
    if (!programGone && !send(frameOf(kind, payload)))
        programGone = true;
    return !programGone;
}

AnswerDecoder::State AnswerDecoder::take(const char *bytes, qsizetype count, LibraryAnswers &answers)
{
    // Nothing may follow the end of a job.
    if (state == State::ended && count > 0)
        state = State::garbled;
    if (state != State::waiting)
        return state;
    pending.append(bytes, count);
    qsizetype used = 0;
    // Frames are cut for as long as at least a length field is buffered and no frame has ended the
    // job.
    while (state == State::waiting && pending.size() - used >= 4) {
        const quint32 length = qFromLittleEndian<quint32>(pending.constData() + used);
        // A zero length cannot hold a kind byte, and an oversized length is refused before any
        // wait for its bytes.
        if (length == 0 || length > largestDescriberFrame) {
            state = State::garbled;
            break;
        }
        // An incomplete frame stays in pending until more bytes arrive.
        if (pending.size() - used - 4 < qsizetype(length))
            break;
        const char *frameStart = pending.constData() + used + 4;
        // The payload starts after the kind byte, so its size is length - 1.
        state = frame(frameStart + 1, length - 1, quint8(*frameStart), answers);
        used += 4 + qsizetype(length);
    }
    // The end frame must use up the last byte received so far.
    if (state == State::ended && used != pending.size())
        state = State::garbled;
    // Only whole frames are dropped. A partial frame stays at the front of pending.
    pending.remove(0, used);
    return state;
}

AnswerDecoder::State AnswerDecoder::frame(const char *payload, quint32 size, quint8 kind, LibraryAnswers &answers)
{
    PayloadCursor cursor(payload, size);
    switch (kind) {
    case membersFrame:
        // Members are read until the payload is used up, and each one must parse whole.
        while (!cursor.atEnd()) {
            const std::optional<LibraryMember> member = readMember(cursor);
            if (!member)
                return State::garbled;
            if (!answers.member(*member))
                return State::refused;
        }
        // A members frame with no members at all is garbled.
        return size > 0 ? State::waiting : State::garbled;
    case descriptionFrame:
        // A description is taken exactly as sent.
        answers.description(QByteArray(payload, int(size)));
        return State::waiting;
    case endFrame:
        // An end frame carries exactly one byte, which must be a known LibraryEnd.
        if (size != 1 || !knownEnd(quint8(*payload)))
            return State::garbled;
        jobEnd = LibraryEnd(quint8(*payload));
        return State::ended;
    default:
        return State::garbled;
    }
}

void AnswerDecoder::reset()
{
    // Clears leftovers from the last job, so a half-read frame cannot reach the next one.
    pending.clear();
    jobEnd = LibraryEnd::done;
    state = State::waiting;
}
