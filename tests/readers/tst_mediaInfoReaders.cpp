// Sounds and movies made by ffmpeg and flac at test time, described by the
// MediaInfoLib readers (and AVI by our own), checked against ffprobe and the
// mediainfo command. Rows skip when a tool is missing.

#include "../catalog/catalogBuilder.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "readerRun.h"
#include "readers/extractionDispatcher.h"
#include "readers/fileLocation.h"
#include "readers/media/mediaTexts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Generates sounds and movies with ffmpeg, and once with the flac command, into one temporary
// folder kept for the whole test case. Each file is described through ArchiveListing::listArchive,
// and the text it stores is checked against ffprobe's values and against text built by the same
// formatting functions from the mediainfo command's values. describe hands the reader the file's
// bytes plus a function that reopens the raw path as a descriptor, so names that are not UTF-8
// still work. Every result is read from the archive record of the shared `run` in the global
// catalogue, so each describe must precede its extraInfo. Missing tools make tests skip rather
// than fail.
QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool haveTools(const QStringList &tools)
{
    // Every tool must be found on the PATH; an empty list passes.
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// Five seconds of a 176x144 test picture and a tone.
QStringList movieSources(int seconds = 5)
{
    const QString duration = QString::number(seconds);
    // Two generated inputs of the same length: a 176x144 picture at 25 frames a second, and a 440
    // Hz tone.
    return utf8Texts({"-f", "lavfi", "-i"})
        << QStringLiteral("testsrc=size=176x144:rate=25:duration=") + duration << utf8Texts({"-f", "lavfi", "-i"})
        << QStringLiteral("sine=frequency=440:duration=") + duration;
}

QStringList toneSource(int seconds)
{
    return utf8Texts({"-f", "lavfi", "-i"})
        << QStringLiteral("sine=frequency=440:duration=") + QString::number(seconds);
}

qint64 roundedSeconds(const QString &milliseconds)
{
    // Milliseconds to whole seconds, rounding half away from zero: "2500" gives 3, "2499.9" gives
    // 2, and text that is not a number gives 0.
    return qint64(std::llround(milliseconds.toDouble() / 1000));
}

// One value of the mediainfo command, reading headers only as the readers do.
// A template is repeated for every stream: the first one counts.
QString mediainfo(const QString &path, const char *stream, const char *parameter)
{
    // For stream "Video" and parameter "Width" this makes "--Inform=Video;%Width%|", which prints
    // "176|" once per video stream. The section call keeps only the text before the first '|'.
    const QString inform = QStringLiteral("--Inform=%1;%%2%|").arg(QLatin1String(stream), QLatin1String(parameter));
    return toolOutput(QStringLiteral("mediainfo"), {QStringLiteral("--ParseSpeed=0"), inform, path})
        .section(QLatin1Char('|'), 0, 0);
}

// What the mediainfo command makes of a file, in the readers' own words.
QString mediainfoVideoText(const QString &path)
{
    const auto side = [&path](const char *parameter) {
        const QString pixels = mediainfo(path, "Video", parameter);
        // A width or height that is missing, zero or negative becomes "?", which is how "?x?"
        // arises for a file without a picture.
        return pixels.toInt() < 1 ? QByteArray("?") : pixels.toUtf8();
    };
    const qint64 seconds = roundedSeconds(mediainfo(path, "General", "Duration"));
    return QString::fromUtf8(videoText(side("Width"), side("Height"), quint64(seconds)));
}

QString mediainfoSoundText(const QString &path)
{
    // Bit rate and duration are rounded and then divided by 1000 in whole numbers. For example, a
    // bit rate of 64123.4 gives 64, and a duration of 75020 ms gives 75.
    return QString::fromUtf8(compressedSoundText(std::llround(mediainfo(path, "Audio", "BitRate").toDouble()) / 1000,
                                                 std::llround(mediainfo(path, "General", "Duration").toDouble()) / 1000,
                                                 mediainfo(path, "Audio", "BitRate_Mode") == QLatin1String("VBR")));
}

// One value of ffprobe's: a field of the first video stream or of the container.
QString ffprobe(const QString &path, const char *entries, bool firstVideoStream = false)
{
    // csv=p=0 prints bare comma-separated values, so "stream=width,height" yields "176,144".
    QStringList arguments = utf8Texts({"-v", "error", "-of", "csv=p=0", "-show_entries"}) << QLatin1String(entries);
    if (firstVideoStream)
        arguments << utf8Texts({"-select_streams", "v:0"});
    return toolOutput(QStringLiteral("ffprobe"), arguments << path);
}

std::function<std::unique_ptr<QIODevice>()> reopenFrom(const QByteArray &path)
{
    return [path]() -> std::unique_ptr<QIODevice> {
        auto file = std::make_unique<QFile>();
        // The path is opened as raw bytes, so any encoding works. The QFile owns the descriptor
        // through AutoCloseHandle, each call returns a new device, and nullptr is returned when
        // the open fails.
        const int descriptor = open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0 || !file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return nullptr;
        return file;
    };
}

} // namespace

// Lets FileTypeId be a data column read by QFETCH.
Q_DECLARE_METATYPE(FileTypeId)

class MediaInfoReadersTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // One listing shared by all tests; describe resets it before each file.
    ArchiveListing run;

    QString path(const QString &name) const { return folder.filePath(name); }

    bool ffmpeg(const QStringList &arguments, const QString &name) const
    {
        QProcess process;
        // -y overwrites earlier output of the same name, and the output path comes last.
        process.start(QStringLiteral("ffmpeg"), utf8Texts({"-v", "error", "-y"}) + arguments + QStringList{path(name)});
        return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    ExtractResult describe(FileTypeId type, const QString &name, const QByteArray &onDisk = QByteArray())
    {
        run.resetListing();
        // An empty onDisk means the file's own name, encoded for the disk. Otherwise the given raw
        // bytes are used, which can differ from `name`.
        const QByteArray diskPath = onDisk.isEmpty() ? QFile::encodeName(path(name)) : onDisk;
        QFile file(QString::fromLocal8Bit(diskPath));
        // An unreadable file gives empty bytes instead of failing here.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return run.listArchive(type, bytes, name, 7, reopenFrom(diskPath));
    }

    QString extraInfo() const
    {
        // Reads the record of the archive the last describe listed.
        return catalogue.texts.text(catalogue.fileRecords[run.archive], RecordText::extraInfo);
    }

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }
    void init() { setCoreOptionDefaults(); }

    void movies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileTypeId>("type");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<int>("seconds");
        const auto row = [](const char *name, FileTypeId type, std::initializer_list<const char *> encoding,
                            int seconds = 5) {
            // Rows default to five seconds.
            QTest::newRow(name) << QString::fromLatin1(name) << type << utf8Texts(encoding) << seconds;
        };
        row("movie.avi", FileTypeId::Avi, {"-c:v", "mpeg4", "-c:a", "mp3"});
        row("movie.mkv", FileTypeId::Mkv, {"-c:v", "mpeg4", "-c:a", "aac"});
        row("movie.mp4", FileTypeId::Mp4, {"-c:v", "mpeg4", "-c:a", "aac"});
        row("movie.mov", FileTypeId::Mov, {"-c:v", "mpeg4", "-c:a", "aac"});
        row("movie.flv", FileTypeId::Flv, {"-c:v", "flv1", "-c:a", "mp3", "-ar", "44100"});
        row("movie.wmv", FileTypeId::Wmv, {"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"});
        row("movie.ogm", FileTypeId::Ogm, {"-c:v", "libtheora", "-c:a", "libvorbis", "-f", "ogg"});
        row("movie.mpg", FileTypeId::Mpg, {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"});
        row("movie.swf", FileTypeId::Swf, {"-c:v", "flv1", "-an", "-f", "swf"});
        // A tiny picture without sound, lasting over two minutes, so the time runs into minutes.
        row("long.mpg", FileTypeId::Mpg, {"-s", "32x32", "-c:v", "mpeg1video", "-an", "-f", "mpeg"}, 125);
    }
    void movies()
    {
        QFETCH(QString, name);
        QFETCH(FileTypeId, type);
        QFETCH(QStringList, encoding);
        QFETCH(int, seconds);
        if (!haveTools(utf8Texts({"ffmpeg", "ffprobe", "mediainfo"})))
            QSKIP("ffmpeg, ffprobe or mediainfo is not installed");
        if (!ffmpeg(movieSources(seconds) + encoding, name))
            QSKIP("this ffmpeg cannot write the format");
        // Done, with nothing logged.
        QCOMPARE(describe(type, name), ExtractResult::Done);
        QCOMPARE(run.lines, QStringList());
        const QString text = extraInfo();
        const QString size = name == QLatin1String("long.mpg") ? QStringLiteral("32x32") : QStringLiteral("176x144");
        // "0:0" requires zero hours and a minutes tens digit of 0: 125 seconds shows as "0:02:05".
        QVERIFY2(text.startsWith(size + QStringLiteral(", 0:0")), qPrintable(text));

        // ffprobe: the same picture and, where it knows it, the same time within a second.
        const QStringList probed = ffprobe(path(name), "stream=width,height", true).split(QLatin1Char(','));
        QCOMPARE(size, probed.value(0) + QLatin1Char('x') + probed.value(1));
        const QString duration = ffprobe(path(name), "format=duration");
        // Skips the size and the ", " after it: "176x144, 0:00:05" leaves "0:00:05".
        const QTime shown = QTime::fromString(text.mid(size.size() + 2), QStringLiteral("H:mm:ss"));
        QVERIFY2(shown.isValid(), qPrintable(text));
        // Within one second of the length asked of ffmpeg. ffprobe's duration is compared only
        // when it gives one, since it may print "N/A".
        QVERIFY(qAbs(shown.msecsSinceStartOfDay() / 1000 - seconds) <= 1);
        if (duration != QLatin1String("N/A"))
            QVERIFY(qAbs(shown.msecsSinceStartOfDay() / 1000 - std::llround(duration.toDouble())) <= 1);
        // The mediainfo command reads with the same library: the very same text.
        if (type != FileTypeId::Avi)
            QCOMPARE(text, mediainfoVideoText(path(name)));
    }

    void sounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileTypeId>("type");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<QString>("ending");
        QTest::newRow("FLAC, seconds") << QStringLiteral("tone.flac") << FileTypeId::Flac << utf8Texts({"-c:a", "flac"})
                                       << QStringLiteral(" 75 sec");
        QTest::newRow("M4A, minutes") << QStringLiteral("tone.m4a") << FileTypeId::M4a
                                      << utf8Texts({"-c:a", "aac", "-b:a", "64k"}) << QStringLiteral(" 2:05");
    }
    void sounds()
    {
        QFETCH(QString, name);
        QFETCH(FileTypeId, type);
        QFETCH(QStringList, encoding);
        QFETCH(QString, ending);
        if (!haveTools(utf8Texts({"ffmpeg", "mediainfo"})))
            QSKIP("ffmpeg or mediainfo is not installed");
        // The lengths match the rows' endings: 75 seconds is shown as " 75 sec", and 125 seconds
        // as " 2:05".
        const int seconds = type == FileTypeId::Flac ? 75 : 125;
        QVERIFY(ffmpeg(toneSource(seconds) + encoding, name));
        QCOMPARE(describe(type, name), ExtractResult::Done);
        QCOMPARE(run.lines, QStringList());
        QVERIFY2(extraInfo().contains(QLatin1String(" kbps ")) && extraInfo().endsWith(ending),
                 qPrintable(extraInfo()));
        // The whole text must equal what the same formatting makes of mediainfo's values.
        QCOMPARE(extraInfo(), mediainfoSoundText(path(name)));
    }

    // The flac command's own encoder, from a WAVE that ffmpeg writes.
    void flacCommand()
    {
        if (!haveTools(utf8Texts({"ffmpeg", "flac", "mediainfo"})))
            QSKIP("ffmpeg, flac or mediainfo is not installed");
        QVERIFY(ffmpeg(toneSource(12), QStringLiteral("tone.wav")));
        QProcess flac;
        flac.start(QStringLiteral("flac"),
                   utf8Texts({"-s", "-f", "-o"})
                       << path(QStringLiteral("made.flac")) << path(QStringLiteral("tone.wav")));
        QVERIFY(flac.waitForFinished(-1) && flac.exitCode() == 0);
        QCOMPARE(describe(FileTypeId::Flac, QStringLiteral("made.flac")), ExtractResult::Done);
        QVERIFY2(extraInfo().endsWith(QLatin1String(" 12 sec")), qPrintable(extraInfo()));
        QCOMPARE(extraInfo(), mediainfoSoundText(path(QStringLiteral("made.flac"))));
    }

    // A sound under a movie's name has no picture; the time is still given.
    void movieWithoutPicture()
    {
        if (!haveTools(utf8Texts({"ffmpeg"})))
            QSKIP("ffmpeg is not installed");
        // Only a Vorbis tone, stored under a Matroska movie's name.
        QVERIFY(ffmpeg(toneSource(7) + utf8Texts({"-c:a", "libvorbis"}), QStringLiteral("sound.mkv")));
        QCOMPARE(describe(FileTypeId::Mkv, QStringLiteral("sound.mkv")), ExtractResult::Done);
        QCOMPARE(extraInfo(), QStringLiteral("?x?, 0:00:07"));
    }

    // A name that is not UTF-8 still reaches the library: it opens the
    // descriptor, never the name.
    void nameInAnyEncoding()
    {
        if (!haveTools(utf8Texts({"ffmpeg"})))
            QSKIP("ffmpeg is not installed");
        QVERIFY(ffmpeg(movieSources(3) + utf8Texts({"-c:v", "mpeg4", "-an"}), QStringLiteral("plain.mp4")));
        // The byte \xe9 alone, as Latin-1 writes é, makes a name that is not valid UTF-8.
        const QByteArray latin1Name = QFile::encodeName(folder.path()) + "/vid\xe9o.mp4";
        QVERIFY(::rename(QFile::encodeName(path(QStringLiteral("plain.mp4"))).constData(), latin1Name.constData())
                == 0);
        // The catalogue name is the UTF-8 spelling, while the file is opened through the Latin-1
        // bytes.
        QCOMPARE(describe(FileTypeId::Mp4, QString::fromUtf8("vid\xc3\xa9o.mp4"), latin1Name), ExtractResult::Done);
        QCOMPARE(extraInfo(), QStringLiteral("176x144, 0:00:03"));
        // The temporary folder cannot remove a name that is not UTF-8.
        QVERIFY(::unlink(latin1Name.constData()) == 0);
    }

    // Through the walk's open directory the library is given the file's own
    // name (its extension picks the parser to try first) and says the same;
    // under the C locale, where it cannot spell "é", it is given the descriptor.
    void throughTheWalk()
    {
        if (!haveTools(utf8Texts({"ffmpeg"})))
            QSKIP("ffmpeg is not installed");
        const QString movieName = QString::fromUtf8("vid\xc3\xa9o.mkv");
        QVERIFY(ffmpeg(movieSources(3) + utf8Texts({"-c:v", "mpeg4", "-c:a", "aac"}), movieName));
        QVERIFY(ffmpeg(toneSource(3) + utf8Texts({"-c:a", "flac"}), QStringLiteral("walk.flac")));
        catalogBuilder::resetWithSmallCapacities();
        catalogBuilder::start();
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        // One directory descriptor serves both files, and it is closed only after both are
        // extracted.
        const int directory = open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(directory >= 0);
        ExtractionContext context(catalogue);
        QStringList lines;
        context.log = [&lines](const QString &line) { lines << line; };
        const quint32 movie = catalogBuilder::addFile(movieName, 0, 1000);
        // The location holds the directory descriptor, the name's UTF-8 bytes, and the folder path
        // with a trailing slash.
        extractFileInfo(context, FileLocation{directory, movieName.toUtf8(), folder.path() + QLatin1Char('/')}, movie);
        const quint32 sound = catalogBuilder::addFile(QStringLiteral("walk.flac"), 0, 1000);
        extractFileInfo(context, FileLocation{directory, "walk.flac", folder.path() + QLatin1Char('/')}, sound);
        close(directory);
        // Neither file logged anything.
        QCOMPARE(lines, QStringList());
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[movie], RecordText::extraInfo),
                 QStringLiteral("176x144, 0:00:03"));
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[sound], RecordText::extraInfo),
                 mediainfoSoundText(path(QStringLiteral("walk.flac"))));
    }

    // Without a file to open the library has nothing to say, and says nothing.
    void cannotOpen()
    {
        for (const FileTypeId type : {FileTypeId::Mkv, FileTypeId::Flac}) {
            run.resetListing();
            // The bytes exist only in memory and no reopen function is given: the result is
            // CannotOpen, with no log line and no text.
            QCOMPARE(run.listArchive(type, QByteArrayLiteral("bytes"), QStringLiteral("memory.mkv")),
                     ExtractResult::CannotOpen);
            QCOMPARE(run.lines, QStringList());
            QCOMPARE(extraInfo(), QString());
        }
    }

    // Cut copies and bytes of no known kind: no crash and no log line.
    void damagedFiles()
    {
        if (!haveTools(utf8Texts({"ffmpeg"})))
            QSKIP("ffmpeg is not installed");
        QVERIFY(ffmpeg(movieSources(2) + utf8Texts({"-c:v", "mpeg4", "-c:a", "aac"}), QStringLiteral("whole.mp4")));
        QFile whole(path(QStringLiteral("whole.mp4")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // 5000 bytes of one repeated value, then the real file cut to 0, 8, 40, 1000, half, and
        // all but its last byte.
        QList<QByteArray> copies{QByteArray(5000, '\x7f')};
        for (int cut : {0, 8, 40, 1000, bytes.size() / 2, bytes.size() - 1})
            copies << bytes.left(cut);
        for (const QByteArray &copy : copies) {
            QFile damaged(path(QStringLiteral("damaged.mp4")));
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(copy);
            damaged.close();
            const ExtractResult result = describe(FileTypeId::Mp4, QStringLiteral("damaged.mp4"));
            // Either outcome is accepted, but never a log line.
            QVERIFY(result == ExtractResult::Done || result == ExtractResult::CannotOpen);
            QCOMPARE(run.lines, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(MediaInfoReadersTest)
#include "tst_mediaInfoReaders.moc"
