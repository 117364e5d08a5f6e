// Feeds arbitrary bytes to the program's side of the describing worker's
// socket, as a worker gone wrong might write them: the first byte picks the
// job and how the bytes are cut as they arrive, the rest are decoded and what
// they say is taken into the catalogue. Nothing may crash or read out of bounds.

#include "catalog/catalogFile/byteStreams.h"
#include "fuzzedReaderRun.h"
#include "readers/describer/catalogueAnswers.h"
#include "readers/describer/describerProtocol.h"

#include <vector>

namespace {

ExtractResult takeAnswers(ExtractionContext &context, const ReaderFile &file)
{
    const int choice = file.in.getByte();
    if (choice < 0)
        return ExtractResult::Done;
    const auto job = LibraryJob(1 + choice % 3);
    const int piece = 1 + (choice >> 2) * 97;
    std::vector<char> bytes(static_cast<size_t>(piece));
    AnswerDecoder decoder;
    CatalogueAnswers answers(context, file);
    AnswerDecoder::State state = AnswerDecoder::State::waiting;
    while (state == AnswerDecoder::State::waiting) {
        int count = 0;
        for (int next; count < piece && (next = file.in.getByte()) >= 0;)
            bytes[size_t(count++)] = char(next);
        if (count == 0)
            break;
        state = decoder.take(bytes.data(), count, answers);
    }
    return answers.finish(job, state == AnswerDecoder::State::ended ? decoder.end() : LibraryEnd::done);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runFuzzedReader(takeAnswers, data, size, QStringLiteral("fuzzed.7z"));
    return 0;
}
