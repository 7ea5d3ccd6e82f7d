#include "LogUploadRequest.h"
#include "RequestAcceptance.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(RequestAcceptance::Verdict)

// Which requests are carried out: the day's logs beside the programs, to an
// API base of this installation, and nothing else.
class tst_RequestAcceptance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void dailyLogNames_data();
    void dailyLogNames();

private:
    QString file(const QString &name) const { return m_program.filePath(name); }
    QTemporaryDir m_program;
    QTemporaryDir m_elsewhere;
    QString m_log;
};

void tst_RequestAcceptance::initTestCase()
{
    m_log = QStringLiteral("sitinroom_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (const QString &path : {file(m_log), file(QStringLiteral("notes.txt")), m_elsewhere.filePath(m_log)}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("log line\n");
    }
    QVERIFY(QFile::link(m_elsewhere.filePath(m_log), file(QStringLiteral("duopupil_2024-01-02.log"))));
    QVERIFY(QFile::link(m_elsewhere.filePath(QStringLiteral("gone.log")), file(QStringLiteral("gone_2024-01-02.log"))));
    QVERIFY(QDir(m_program.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir(m_program.path()).mkdir(QStringLiteral("folder_2024-01-02.log")));
}

void tst_RequestAcceptance::check_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<RequestAcceptance::Verdict>("verdict");
    QTest::addColumn<QString>("reason");

    const QString formal = QStringLiteral("127.0.0.1:8080/v2.4");
    QTest::newRow("the day's log, formal base") << formal << file(m_log) << RequestAcceptance::Accept << "";
    QTest::newRow("stage base") << "127.0.0.1:8081/v2.4" << file(m_log) << RequestAcceptance::Accept << "";
    QTest::newRow("default base") << "127.0.0.1/v2.4" << file(m_log) << RequestAcceptance::Accept << "";
    QTest::newRow("through a sub folder and back") << formal << file("sub/../" + m_log) << RequestAcceptance::Accept << "";

    QTest::newRow("empty path") << formal << "" << RequestAcceptance::Ignore << "";
    QTest::newRow("missing file") << formal << file("sitinroom_2020-01-01.log") << RequestAcceptance::Ignore << "";
    QTest::newRow("a folder") << formal << file("folder_2024-01-02.log") << RequestAcceptance::Ignore << "";
    QTest::newRow("a link to nothing") << formal << file("gone_2024-01-02.log") << RequestAcceptance::Ignore << "";

    QTest::newRow("another host") << "evil.example:80/v2.4" << file(m_log) << RequestAcceptance::Refuse << "host";
    QTest::newRow("empty host") << "" << file(m_log) << RequestAcceptance::Refuse << "host";
    QTest::newRow("outside the program folder") << formal << m_elsewhere.filePath(m_log) << RequestAcceptance::Refuse << "program folder";
    QTest::newRow("a link to a real log") << formal << file("duopupil_2024-01-02.log") << RequestAcceptance::Refuse << "link";
    QTest::newRow("not a log") << formal << file("notes.txt") << RequestAcceptance::Refuse << "daily log";
    QTest::newRow("system file") << formal << "/etc/passwd" << RequestAcceptance::Refuse << "program folder";
}

void tst_RequestAcceptance::check()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(RequestAcceptance::Verdict, verdict);
    QFETCH(QString, reason);
    // Dodud.dll's formal and stage bases, lumo.ini's default one; an empty
    // stage value opens nothing.
    const RequestAcceptance acceptance(m_program.path(), {QStringLiteral("127.0.0.1:8080/v2.4"), QStringLiteral("127.0.0.1:8081/v2.4"),
                                                          QStringLiteral("127.0.0.1/v2.4"), QString()});
    LogUploadRequest request;
    request.apiBase = base;
    request.logFile = path;
    request.token = QStringLiteral("secret-token");
    QString why;
    QCOMPARE(acceptance.check(request, &why), verdict);
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(!why.contains(request.token));
}

void tst_RequestAcceptance::dailyLogNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("daily");
    QTest::newRow("sitinroom") << "sitinroom_2024-02-29.log" << true;
    QTest::newRow("digits") << "app2_2024-01-01.log" << true;
    QTest::newRow("no date") << "sitinroom.log" << false;
    QTest::newRow("no such day") << "sitinroom_2023-02-29.log" << false;
    QTest::newRow("two underscores") << "a_b_2024-01-01.log" << false;
    QTest::newRow("hidden") << ".x_2024-01-01.log" << false;
    QTest::newRow("other suffix") << "x_2024-01-01.log.gz" << false;
    QTest::newRow("no program part") << "_2024-01-01.log" << false;
}

void tst_RequestAcceptance::dailyLogNames()
{
    QFETCH(QString, name);
    QFETCH(bool, daily);
    QCOMPARE(RequestAcceptance::isDailyLogName(name), daily);
}

QTEST_GUILESS_MAIN(tst_RequestAcceptance)
#include "tst_requestacceptance.moc"
