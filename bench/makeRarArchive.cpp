// Writes a RAR 5 archive of MEMBERS stored text members in folders of 1,000,
// the same members bench/makeSevenZipArchive.sh puts in its solid 7z, for
// bench_archives.
//
//   bench_make_rar <output.rar> [members=100000]

#include "benchArguments.h"
#include "rarBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.size() < 2) {
        out << "usage: bench_make_rar <output.rar> [members=100000]\n";
        return 2;
    }
    // The member count comes from the second argument, with 100000 as the default the usage line
    // names.
    const quint32 members = numberArgument(arguments, 2, 100000);
    // The fixed seed gives the same numbers in the member texts on every run, so the archive's
    // contents repeat between runs.
    QRandomGenerator random(16);
    RarTestArchive archive;
    archive.members.reserve(int(members));
    for (quint32 m = 0; m < members; ++m) {
        // The folder number is m / 1000 padded to three digits and the member number is padded to
        // six. Member 1234 becomes "d001/member001234.txt", so each folder holds 1,000 members.
        const QByteArray name = QStringLiteral("d%1/member%2.txt")
                                    .arg(m / 1000, 3, 10, QLatin1Char('0'))
                                    .arg(m, 6, 10, QLatin1Char('0'))
                                    .toLatin1();
        const QByteArray data = QStringLiteral("member %1 of the archive, %2\n").arg(m).arg(random.bounded(1000000)).toLatin1();
        archive.members << rarStored(name, data);
    }
    QFile file(arguments[1]);
    // A failed open, write or flush is reported, and the program exits with 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive.rar5()) < 0 || !file.flush()) {
        out << "cannot write " << arguments[1] << '\n';
        return 1;
    }
    out << "RAR 5 of " << members << " members in " << arguments[1] << '\n';
    return 0;
}
