// The end of the teacher classroom in a process of its own: the logs reach
// the platform, the process ends with code 0, and another grouplead from the
// same folder keeps running.
#include "HttpStub.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestGroupleadClose : public QObject
{
    Q_OBJECT
private slots:
    void endsOnlyItself();
};

void TestGroupleadClose::endsOnlyItself()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setJson(QStringLiteral("/log/logUpload"), R"({"result":"success"})");
    QTemporaryDir dir;
    QFile before(dir.filePath(QStringLiteral("grouplead_before.log")));
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.write("an earlier run\n");
    before.close();

    const QString program = QStringLiteral(LUMO_BIN_DIR "/closehelper/grouplead");
    QVERIFY(QFile::exists(program));
    QProcess other;
    other.start(program, {QStringLiteral("wait")});
    QVERIFY(other.waitForStarted(10000));

    QProcess closing;
    closing.setProcessChannelMode(QProcess::ForwardedChannels);
    closing.start(program, {QStringLiteral("close"), QString::number(stub.port()), dir.path()});
    QVERIFY(closing.waitForStarted(10000));
    // Each upload is bounded; the stub answers both at once.
    QTRY_COMPARE_WITH_TIMEOUT(closing.state(), QProcess::NotRunning, 30000);
    QCOMPARE(closing.exitStatus(), QProcess::NormalExit);
    QCOMPARE(closing.exitCode(), 0);
    QCOMPARE(stub.count(QStringLiteral("/log/logUpload")), 2);

    // The same image name, the same folder: still there.
    QTest::qWait(300);
    QCOMPARE(other.state(), QProcess::Running);
    other.kill();
    QVERIFY(other.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestGroupleadClose)
#include "tst_groupleadclose.moc"
