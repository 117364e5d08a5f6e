#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <unistd.h>

// Permissions do not bind root: run as root, a test of them acts as an
// ordinary user who owns the test folder. The saved user id stays root, so
// root comes back when the test is done.
class OrdinaryUser
{
public:
    explicit OrdinaryUser(const QString &folder)
    {
        if (geteuid() != 0)
            return;
        bool owned = ::lchown(QFile::encodeName(folder).constData(), nobody, nobody) == 0;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            owned = ::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody) == 0 && owned;
        switched = owned && ::setresuid(nobody, nobody, 0) == 0;
        available = switched;
    }
    ~OrdinaryUser()
    {
        if (switched && ::setresuid(0, 0, 0) != 0)
            qFatal("cannot return to root");
    }
    bool available = true;

private:
    static constexpr uid_t nobody = 65534;
    bool switched = false;
};
