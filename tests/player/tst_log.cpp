// The player's daily log: every text kept, in a file of the day's name that
// only this user reads, with nothing sent anywhere.
#include "player/core/DebugLog.h"
#include "classroom/core/StudentData.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The slots share one open log: initTestCase opens it and routes Qt's messages to it, and the
// others read the file back from m_path.
class TestPlayerLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keepsEveryText_data();
    void keepsEveryText();
    void privateFile();

private:
    // An unreadable file gives an empty text, so the search for a logged line then fails.
    QString readLog() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir m_folder;
    QString m_path;
};

void TestPlayerLog::initTestCase()
{
    player::DebugLog *log = player::DebugLog::getInstance();
    log->setProgramFolder(m_folder.path());
    QVERIFY(log->openLogFile(QStringLiteral("rewinder.bin")));
    player::DebugLog::installMessageHandler();
    // The name is built from the program's name without its ending, plus today's date.
    m_path = m_folder.filePath(QStringLiteral("rewinder_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    QCOMPARE(log->logFilePath(), m_path);
    QCOMPARE(StudentData::gestance()->m_logFilePath, m_path);
}

void TestPlayerLog::cleanupTestCase()
{
    // Qt's own handler is put back before the file closes, so later messages do not go to a closed
    // log.
    qInstallMessageHandler(nullptr);
    player::DebugLog::getInstance()->closeLogFile();
}

void TestPlayerLog::keepsEveryText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("seek to 15 s");
    QTest::newRow("heartbeat, which the classrooms drop") << QStringLiteral("heartBeat 7");
    QTest::newRow("trail, which the classrooms keep off the file") << QStringLiteral("trail {\"pageIndex\":2}");
    QTest::newRow("non-Latin text") << QStringLiteral("播放 第二段");
}

void TestPlayerLog::keepsEveryText()
{
    QFETCH(QString, text);
    // Without noquote the text would be put in quotes and its inner quotes escaped, and the search
    // would miss it.
    qDebug().noquote() << text;
    QVERIFY2(readLog().contains(QStringLiteral("Content: ") + text), qPrintable(readLog()));
}

void TestPlayerLog::privateFile()
{
    // Owner rights are masked out; none of the three listed rights may remain.
    QCOMPARE(QFile::permissions(m_path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

QTEST_MAIN(TestPlayerLog)
#include "tst_log.moc"
