#pragma once

#include <QDirIterator>
#include <QFile>
#include <QMetaType>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The ordinary user a test acts as, and another one, whose files it meets in
// a folder shared by all.
inline constexpr uid_t ordinaryUserId = 65534;
inline constexpr uid_t otherUserId = 65533;

// Gives the file to a user; only root may.
inline bool giveTo(const QString &path, uid_t user)
{
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

// Lets every user read and write the file, as one shared for that is.
inline bool letEveryoneWrite(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0666) == 0;
}

// Permissions do not bind root: run as root, a test of them acts as an
// ordinary user. The saved user id stays root, so root comes back when the
// test is done.
class OrdinaryUser
{
public:
    // The user owns `folder` and all in it.
    explicit OrdinaryUser(const QString &folder)
    {
        if (geteuid() != 0)
            return;
        bool owned = giveTo(folder, ordinaryUserId);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            owned = giveTo(it.next(), ordinaryUserId) && owned;
        actAsOrdinaryUser(owned);
    }
    // `folder`, root's, is shared by all users as the system's temporary
    // folder is: anyone may make files in it, but only rename over or remove
    // those of their own (the sticky bit). The test gives its files to users
    // beforehand; run other than as root it cannot, and is not available.
    enum SharedFolder { shared };
    OrdinaryUser(const QString &folder, SharedFolder)
    {
        available = false;
        if (geteuid() == 0)
            actAsOrdinaryUser(giveTo(folder, 0) && ::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    }
    ~OrdinaryUser()
    {
        if (switched && ::setresuid(0, 0, 0) != 0)
            qFatal("cannot return to root");
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;
    bool available = true;

private:
    void actAsOrdinaryUser(bool ready)
    {
        switched = ready && ::setresuid(ordinaryUserId, ordinaryUserId, 0) == 0;
        available = switched;
    }
    bool switched = false;
};

// Where the ordinary user may write a file but put no other file in its
// place: the user's own file in a folder closed to the user, or another
// user's file that anyone may write in a folder shared by all.
enum class OverwriteOnly { closedFolder, sharedFolder };
Q_DECLARE_METATYPE(OverwriteOnly)

// Acts, in `user`, as the ordinary user for whom `file` in `folder` is so;
// false where that cannot be set up.
inline bool actWhereOnlyOverwriting(std::optional<OrdinaryUser> &user, OverwriteOnly where, const QString &folder,
                                    const QString &file)
{
    if (where == OverwriteOnly::closedFolder) {
        user.emplace(folder);
        return user->available && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    if (!letEveryoneWrite(file) || !giveTo(file, otherUserId))
        return false;
    user.emplace(folder, OrdinaryUser::shared);
    return user->available;
}
