// Which files a user may rename another file over, told before trying, and a
// second name for a file where no hard link to it can be made.

#include "fileBytes.h"
#include "ordinaryUser.h"
#include "platform/fileReplacement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>

namespace {

enum class Owner { ordinaryUser, otherUser };

} // namespace

Q_DECLARE_METATYPE(Owner)

class FileReplacementTest : public QObject
{
    Q_OBJECT

private slots:
    void replacementDenial_data()
    {
        QTest::addColumn<bool>("sharedFolder");
        QTest::addColumn<Owner>("fileOwner");
        QTest::addColumn<Owner>("folderOwner");
        QTest::addColumn<bool>("folderClosed");
        QTest::addColumn<int>("denial");
        const Owner user = Owner::ordinaryUser;
        const Owner other = Owner::otherUser;
        QTest::newRow("own file") << false << user << user << false << 0;
        QTest::newRow("another user's file") << false << other << user << false << 0;
        QTest::newRow("folder closed to the user") << false << user << user << true << EACCES;
        QTest::newRow("shared folder, own file") << true << user << other << false << 0;
        QTest::newRow("shared folder, another user's file") << true << other << other << false << EPERM;
        QTest::newRow("shared folder of the user's, another user's file") << true << other << user << false << 0;
    }
    // The rule the system applies to a rename over a file, told before
    // trying: the folder must be writable, and in a folder with the sticky
    // bit the file or the folder must be the user's. Root may always.
    void replacementDenial()
    {
        QFETCH(bool, sharedFolder);
        QFETCH(Owner, fileOwner);
        QFETCH(Owner, folderOwner);
        QFETCH(bool, folderClosed);
        QFETCH(int, denial);
        QTemporaryDir top;
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0711) == 0);
        const QString folder = top.filePath(QStringLiteral("folder"));
        const QString file = folder + QStringLiteral("/file");
        const QString mine = top.filePath(QStringLiteral("mine"));
        const QString replacement = mine + QStringLiteral("/replacement");
        QVERIFY(QDir().mkdir(folder) && QDir().mkdir(mine));
        QVERIFY(writeFileBytes(file, "old") && writeFileBytes(replacement, "new"));
        const auto uid = [](Owner owner) { return owner == Owner::ordinaryUser ? ordinaryUserId : otherUserId; };
        if (!giveTo(file, uid(fileOwner)) || !giveTo(folder, uid(folderOwner)))
            QSKIP("Only root can give a file to another user");
        const mode_t folderMode = folderClosed ? 0555 : sharedFolder ? 01777 : 0755;
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderMode) == 0);
        QCOMPARE(::replacementDenial(file), 0);
        int told = -1;
        bool renamed = false;
        {
            const OrdinaryUser user(mine);
            QVERIFY(user.available);
            told = ::replacementDenial(file);
            renamed = replaceFile(replacement, file);
        }
        QCOMPARE(told, denial);
        QCOMPARE(renamed, denial == 0);
    }

    void secondNameWithoutHardLinks_data()
    {
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("new name free") << false;
        QTest::newRow("new name taken") << true;
    }
    // Where no hard link may be made (the system refuses one to another
    // user's file the user may not write), the second name is a whole copy
    // with the file's permissions, made beside it under no other name; a
    // name already taken is left as it is.
    void secondNameWithoutHardLinks()
    {
        QFETCH(bool, nameTaken);
        if (readFileBytes(QStringLiteral("/proc/sys/fs/protected_hardlinks")).trimmed() != "1")
            QSKIP("The system lets anyone make hard links to any file");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("file"));
        const QString second = folder.filePath(QStringLiteral("second"));
        QByteArray bytes;
        for (int i = 0; bytes.size() < 3 << 20; ++i)
            bytes += QByteArray::number(i) + '\n';
        QVERIFY(writeFileBytes(file, bytes));
        if (nameTaken)
            QVERIFY(writeFileBytes(second, "taken") && giveTo(second, ordinaryUserId));
        if (!giveTo(file, otherUserId))
            QSKIP("Only root can give a file to another user");
        bool made = false;
        {
            const OrdinaryUser user(folder.path(), OrdinaryUser::shared);
            QVERIFY(user.available);
            made = linkOrCopyFile(file, second);
        }
        QCOMPARE(made, !nameTaken);
        QCOMPARE(readFileBytes(second), nameTaken ? QByteArray("taken") : bytes);
        QVERIFY(inodeOf(second) != inodeOf(file));
        QCOMPARE(QFileInfo(second).ownerId(), ordinaryUserId);
        if (!nameTaken)
            QCOMPARE(QFile::permissions(second), QFile::permissions(file));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("file"), QStringLiteral("second")}));
    }
};

QTEST_GUILESS_MAIN(FileReplacementTest)
#include "tst_fileReplacement.moc"
