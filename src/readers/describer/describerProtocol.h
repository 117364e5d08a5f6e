#pragma once

// What the program and its describing worker say to each other over their
// socket. Each message is a frame: its length (4 bytes, little-endian), a
// kind byte, and what the kind holds. The program asks for one job at a time
// and sends the file's descriptor with the request; the worker answers with
// frames of members, a description, and an end. Neither side trusts the
// other's lengths: every field is checked against what arrived.

#include "readers/describer/libraryAnswers.h"

#include <QByteArray>

#include <functional>
#include <optional>

// No frame is larger: a worker that claims more is not believed.
constexpr quint32 largestDescriberFrame = 1u << 20;

struct DescriberRequest
{
    LibraryJob job;
    QString namedPath;
};

QByteArray encodeRequest(const DescriberRequest &request);
// The request in `frame` (length field and all); none when it is malformed.
std::optional<DescriberRequest> decodeRequest(const QByteArray &frame);

// The worker's side: answers turned into frames, given to `send` as they fill.
class AnswerEncoder : public LibraryAnswers
{
public:
    // false from `send`: the program is gone, and the job stops taking members.
    explicit AnswerEncoder(std::function<bool(const QByteArray &)> send);

    bool member(const LibraryMember &member) override;
    void description(const QByteArray &text) override;
    // Sends what is held and the end of the job; false when the program is gone.
    bool end(LibraryEnd end);

private:
    bool flushMembers();
    bool sendFrame(quint8 kind, const QByteArray &payload);

    std::function<bool(const QByteArray &)> send;
    QByteArray members;
    bool programGone = false;
};

// The program's side: bytes as they come off the socket, whole frames given
// to the answers.
class AnswerDecoder
{
public:
    enum class State {
        waiting,  // the job has not ended yet
        ended,    // end() says how
        refused,  // the answers took no more members
        garbled,  // the worker said something that cannot be
    };

    State take(const char *bytes, qsizetype count, LibraryAnswers &answers);
    LibraryEnd end() const { return jobEnd; }
    // Ready for the next job.
    void reset();

private:
    State frame(const char *payload, quint32 size, quint8 kind, LibraryAnswers &answers);

    QByteArray pending;
    LibraryEnd jobEnd = LibraryEnd::done;
    State state = State::waiting;
};

// The worker's exit status when it ran out of memory.
constexpr int describerOutOfMemoryExit = 3;
