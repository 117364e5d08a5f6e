#pragma once

#include "platform/workerProcess.h"
#include "readers/describer/describerProtocol.h"

#include <functional>

struct ExtractionContext;

// The describing worker of an indexing run: a process of ours that runs the
// readers built on libraries we do not control, one file at a time, so that
// a file on which a library hangs or blows up costs that file's description
// and nothing else. Started at the first such file; a worker that fails is
// ended and the next file gets a new one.
class LibraryDescriber
{
public:
    // Milliseconds from some start, never going back: the time limit runs on it.
    using Clock = std::function<qint64()>;

    // `program`: the worker; `secondsPerFile`: how long a file may take on `clock`.
    explicit LibraryDescriber(QString program = describerProgram(), int secondsPerFile = 10,
                              Clock clock = steadyMilliseconds);

    enum class Outcome {
        ended,       // the job ended; end() says how
        timedOut,    // no end within the time allowed
        outOfMemory, // the worker passed its memory limit
        crashed,     // the worker died, or answered what cannot be
        stopped,     // the user stopped the indexing meanwhile
        refused,     // the answers took no more members
        notStarted,  // the worker could not be started; startError() says why
    };

    // Runs `request` over the file open as `descriptor`, giving what comes back
    // to `answers`. Meanwhile the window's events run (`waiting`), and a stop
    // there ends the wait.
    Outcome describe(const DescriberRequest &request, int descriptor, LibraryAnswers &answers,
                     const ExtractionContext &waiting);
    LibraryEnd end() const { return decoder.end(); }
    int secondsPerFile() const { return timeLimit; }
    QString startError() const { return worker.error(); }

    // The worker beside the program.
    static QString describerProgram();
    static qint64 steadyMilliseconds();

private:
    bool startWorker();
    Outcome failed();

    QString program;
    int timeLimit;
    Clock clock;
    WorkerProcess worker;
    AnswerDecoder decoder;
};
