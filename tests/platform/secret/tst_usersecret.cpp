// A remembered secret is stored protected and reads back clear, for this user only.
#include "UserSecret.h"

#include <QFileInfo>
#include <memory>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Only the permission bits are kept, so a regular file with mode 0100600 gives 0600. A failed stat
// gives -1, which matches no expected mode.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}

class TestUserSecret : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void keyFileIsThisUsersOnly();
    void clearValueOfAnOlderFileReadsUnchanged();
    void damagedInputReadsEmpty_data();
    void damagedInputReadsEmpty();
    void missingOrDamagedKeyReadsEmpty();

private:
    // Replaced for every case, which deletes the previous directory together with its key file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUserSecret::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The folders cfg/lumo do not exist yet, so the first protect() has to create them as well as
    // the key.
    UserSecret::setKeyFilePath(m_dir->filePath("cfg/lumo/user.key"));
}

void TestUserSecret::cleanup()
{
    UserSecret::setKeyFilePath(QString());
}

void TestUserSecret::roundTrip_data()
{
    QTest::addColumn<QString>("clear");
    QTest::newRow("password") << "s3cret-Pass";
    QTest::newRow("empty") << "";
    QTest::newRow("non-Latin-1") << QString::fromUtf8("密码🙂");
    QTest::newRow("long") << QString(5000, 'x');
}

void TestUserSecret::roundTrip()
{
    QFETCH(QString, clear);
    const QString stored = UserSecret::protect(clear);
    QVERIFY(UserSecret::isProtected(stored));
    // Every string contains the empty one, so this check would fail for the "empty" row.
    if (!clear.isEmpty())
        QVERIFY(!stored.contains(clear));
    const QByteArray body = stored.mid(int(qstrlen(UserSecret::kMarker))).toLatin1();
    // fromBase64() skips characters it does not know; encoding again and comparing shows that the
    // body holds nothing else.
    QCOMPARE(QByteArray::fromBase64(body).toBase64(), body);
    // The overhead is a fixed 28 bytes on top of the UTF-8 length, not the character count:
    // "s3cret-Pass" has 11 bytes and gives 39, and an empty secret still gives 28.
    QCOMPARE(QByteArray::fromBase64(body).size(), 12 + clear.toUtf8().size() + 16);
    bool ok = false;
    QCOMPARE(UserSecret::unprotect(stored, &ok), clear);
    QVERIFY(ok);
    // A fresh nonce each time: the same secret never stores the same way twice.
    QVERIFY(UserSecret::protect(clear) != stored);
}

void TestUserSecret::keyFileIsThisUsersOnly()
{
    QVERIFY(!UserSecret::protect("x").isEmpty());
    const QFileInfo key(UserSecret::keyFilePath());
    QVERIFY(key.exists());
    // The file holds the raw key, so its owner alone may read it, and the folder is closed to
    // others too.
    QCOMPARE(modeOf(key.filePath()), 0600);
    QCOMPARE(modeOf(key.absolutePath()), 0700);
    QCOMPARE(key.size(), qint64(32));
    // A second secret uses the same key.
    const QByteArray before = [&] { QFile f(key.filePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    UserSecret::protect("y");
    QFile f(key.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestUserSecret::clearValueOfAnOlderFileReadsUnchanged()
{
    bool ok = false;
    // Text without the marker is handed back as it is and counts as a success, so old settings
    // keep working.
    QCOMPARE(UserSecret::unprotect("plainOldPassword", &ok), QStringLiteral("plainOldPassword"));
    QVERIFY(ok);
    QVERIFY(!UserSecret::isProtected("plainOldPassword"));
    QVERIFY(!QFile::exists(UserSecret::keyFilePath())); // reading makes no key
}

void TestUserSecret::damagedInputReadsEmpty_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("one bit of the cipher text") << 0;
    QTest::newRow("cut short") << 1;
    QTest::newRow("marker only") << 2;
    QTest::newRow("not Base64") << 3;
}

void TestUserSecret::damagedInputReadsEmpty()
{
    QFETCH(int, damage);
    const QString marker = QString::fromLatin1(UserSecret::kMarker);
    QByteArray raw = QByteArray::fromBase64(UserSecret::protect("secret value").mid(marker.size()).toLatin1());
    QString stored;
    switch (damage) {
    // Byte 14 lies behind the 12 leading bytes, inside the text itself. The length stays right, so
    // only an integrity check can notice the change.
    case 0: raw[14] = char(raw[14] ^ 1); stored = marker + raw.toBase64(); break;
    // The full value is 12 + 12 + 16 = 40 bytes; 20 is less than even an empty secret needs.
    case 1: stored = marker + raw.left(20).toBase64(); break;
    case 2: stored = marker; break;
    default: stored = marker + "%%%%\x01"; break;
    }
    // Starts as true, so the check below passes only if unprotect() really sets it to false.
    bool ok = true;
    QVERIFY(UserSecret::unprotect(stored, &ok).isEmpty());
    QVERIFY(!ok);
}

void TestUserSecret::missingOrDamagedKeyReadsEmpty()
{
    const QString stored = UserSecret::protect("secret value");
    QFile key(UserSecret::keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five bytes instead of 32: a key of the wrong length must be refused, not padded or replaced.
    key.write("short");
    key.close();
    bool ok = true;
    QVERIFY(UserSecret::unprotect(stored, &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(QFile::remove(UserSecret::keyFilePath()));
    // The key file is now gone altogether. The flag is optional, so a caller may look at the empty
    // result alone.
    QVERIFY(UserSecret::unprotect(stored).isEmpty());
    // A new key is made for the next save; the old text stays unreadable.
    const QString again = UserSecret::protect("new value");
    QCOMPARE(UserSecret::unprotect(again), QStringLiteral("new value"));
    QVERIFY(UserSecret::unprotect(stored).isEmpty());
}

QTEST_MAIN(TestUserSecret)
#include "tst_usersecret.moc"
