// Files and folders the classroom makes are this user's only.
#include "ClassStartRecord.h"
#include "pc-common/log/DebugLog.h"
#include "DocumentsFolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
// Any one of these six bits on a made path fails the test, so a group read bit counts as much as a
// write bit for others.
constexpr QFile::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                       | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// Makes its files in the folder given and returns their paths.
using Make = std::function<QStringList(const QString &dir)>;
}
// QFETCH and addColumn carry the function through QVariant, which needs a metatype for it.
Q_DECLARE_METATYPE(Make)

class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void madePrivate_data();
    void madePrivate();
};

// Each row holds a function, not paths: it runs later inside madePrivate, which hands it a fresh
// temporary folder.
void TestPrivateFiles::madePrivate_data()
{
    QTest::addColumn<Make>("make");

    QTest::newRow("folders below Documents, also one an earlier run left open") << Make([](const QString &) {
        const QString lumo = DocumentsFolder::path() + QStringLiteral("/Lumo");
        QDir().mkpath(lumo);
        // The folder is opened to others on purpose before subFolder runs, so the row passes only
        // if a folder that already exists is narrowed too, not just the newly made ones below it.
        QFile::setPermissions(lumo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString temp = DocumentsFolder::subFolder(QStringLiteral("Lumo/temp/x"));
        return QStringList{lumo, lumo + QStringLiteral("/temp"), temp};
    });
    QTest::newRow("daily log") << Make([](const QString &dir) {
        DebugLog *log = DebugLog::getInstance();
        log->setProgramFolder(dir);
        log->openLogFile(QStringLiteral("groupdesk"));
        log->closeLogFile();
        // The path is put together with the log's own naming function, so the row follows a change
        // of the name pattern.
        return QStringList{dir + QLatin1Char('/') + DebugLog::logFileName(QStringLiteral("groupdesk"), QDate::currentDate())};
    });
    QTest::newRow("class start record") << Make([](const QString &dir) {
        const QString path = dir + QStringLiteral("/stuClassBegin.dll");
        ClassStartRecord(path).markStarted(QStringLiteral("9001"));
        return QStringList{path};
    });
}

void TestPrivateFiles::madePrivate()
{
    QFETCH(Make, make);
    QTemporaryDir dir;
    const QStringList made = make(dir.path());
    // Without this check an empty list would skip the loop and pass with nothing tested.
    QVERIFY(!made.isEmpty());
    for (const QString &path : made) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        const QFile::Permissions permissions = QFile::permissions(path);
        // On failure the message shows the path and its permission bits in hexadecimal.
        QVERIFY2(!(permissions & kOthers), qPrintable(QStringLiteral("%1: %2").arg(path).arg(int(permissions), 0, 16)));
        // A file with no permissions at all would pass the check above, so the owner must still be
        // able to read it.
        QVERIFY(permissions & QFileDevice::ReadOwner);
    }
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
