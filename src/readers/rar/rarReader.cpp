// RAR archives are listed by walking their headers here. libarchive would
// not do: it gives no RAR comments, and it decompresses solid RAR 5 archives
// just to skip members.

#include "readers/rar/rarHeaders.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/coreText.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/readerContract.h"
#include "readers/recordTexts.h"

#include <cstring>

namespace {

// The walk of the archive's version, chosen by its signature.
RarWalk walkRarHeaders(InputStream &in, RarHeaderSink &sink)
{
    // The buffer holds eight bytes: a RAR 4 signature has 7 and a RAR 5 signature one more. Byte 6
    // tells them apart, 0 for RAR 4 and 1 for RAR 5.
    char signature[8];
    if (!in.seek(0) || !in.readBytes(signature, 7) || std::memcmp(signature, "Rar!\x1A\x07", 6) != 0)
        return RarWalk::corrupt;
    // The stream is left just after the signature, where each walk begins.
    if (signature[6] == 0)
        return walkRar4Headers(in, sink);
    if (signature[6] == 1 && in.readBytes(signature + 7, 1) && signature[7] == 0)
        return walkRar5Headers(in, sink);
    return RarWalk::corrupt;
}

class RarLister : public RarHeaderSink
{
public:
    RarLister(ExtractionContext &target, const ReaderFile &archive) : context(target), file(archive) {}

    ExtractResult list()
    {
        // The lister passes itself as the sink, so members and comments arrive through the
        // overrides below during the walk.
        const RarWalk walk = walkRarHeaders(file.in, *this);
        if (walk == RarWalk::corrupt)
            say(coreText("%1%2 is corrupted or not a RAR archive."));
        context.letEventsRun();
        // A stopped walk comes only from member, so outOfMemory decides that case before
        // corruption is considered.
        if (outOfMemory)
            return ExtractResult::OutOfMemory;
        return walk == RarWalk::corrupt ? ExtractResult::Corrupt : ExtractResult::Done;
    }

    bool member(const RarMember &member) override
    {
        // The base name is taken here, on the bytes, because addMemberRecord strips paths only for
        // PathBytes. Members left with an empty name are skipped without error.
        const QByteArray name = context.settings.memberPaths ? member.name : memberBaseName(member.name);
        if (name.isEmpty())
            return true;
        outOfMemory = !addMemberRecord(context, "raradd", file.record, name, MemberNameForm::RarBytes, member.size,
                                       member.date, member.time);
        return !outOfMemory;
    }

    void comment(const QByteArray &text) override
    {
        // The comment is stored on the archive's own record, file.record.
        setRecordComment(context, text, context.catalogue.fileRecords[file.record]);
    }

    void compressedComment() override { say(coreText("%1%2 has a compressed comment, which was not read.")); }

private:
    void say(const QString &format) const { context.say(dirNameArg(format, file.directory, file.name)); }

    ExtractionContext &context;
    const ReaderFile &file;
    bool outOfMemory = false;
};

} // namespace

ExtractResult raradd(ExtractionContext &context, const ReaderFile &file)
{
    return RarLister(context, file).list();
}
