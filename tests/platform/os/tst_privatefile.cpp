// Files for this user only: written whole, mode 0600, in a 0700 folder.
#include "PrivateFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}

class TestPrivateFile : public QObject
{
    Q_OBJECT
private slots:
    void writesWholeAndPrivate();
    void failureKeepsTheOldFile();
};

void TestPrivateFile::writesWholeAndPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Documents/Lumo/temp");
    QVERIFY(PrivateFile::makeFolder(folder));
    QCOMPARE(modeOf(folder), 0700);
    const QString path = folder + "/stutemp.ini";
    // An older file readable by others is replaced, not reused.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer");
    old.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    QVERIFY(PrivateFile::write(path, "new"));
    QCOMPARE(contentOf(path), QByteArray("new"));
    QCOMPARE(modeOf(path), 0600);
    QVERIFY(PrivateFile::write(path, QByteArray()));
    QCOMPARE(contentOf(path), QByteArray());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"stutemp.ini"}); // no temporary left
}

void TestPrivateFile::failureKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.ini");
    QVERIFY(PrivateFile::write(path, "kept"));
    QVERIFY(!PrivateFile::write(dir.filePath("missing/folder/x.ini"), "x"));
    // A folder in the way of the name: the rename fails, the old one stays.
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    QVERIFY(QDir(dir.filePath("taken")).mkdir("inside"));
    QVERIFY(!PrivateFile::write(dir.filePath("taken"), "x"));
    QCOMPARE(contentOf(path), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.ini"});
}

QTEST_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
