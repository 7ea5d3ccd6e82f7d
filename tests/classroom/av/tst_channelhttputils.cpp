/*
 * Checks how ChannelHttpUtils picks a server address from an ini file beside the application,
 * derives an environment name from it, and posts forms over HTTP. The address tests write
 * Dodud.dll, then ask for the address and the type that follows from it; the post tests talk to a
 * local HttpStub. Both groups share the one object from getInstance, so kept addresses and the
 * post timeout outlive a single test unless they are set back.
 */
#include "AvTestEnvironment.h"

#include <HttpStub.h>

#include <QSignalSpy>
#include <QtTest>

class tst_ChannelHttpUtils : public QObject
{
    Q_OBJECT
private slots:
    void runUrl_data();
    void runUrl();
    void runUrlIsKeptPerSelector();
    void environmentType_data();
    void environmentType();
    void postForm();
    void postFormFailures_data();
    void postFormFailures();
};

void tst_ChannelHttpUtils::runUrl_data()
{
    QTest::addColumn<QString>("environment"); // Dodud.dll text; empty: no file
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("type");
    // Section Study answers selector 0 and V2.4 answers selector 1; within a section, type 1 reads
    // the key formal and type 0 the key stage.
    const QString both = "[Study]\nformal=study-formal\nstage=study.stage-x\n"
                         "[V2.4]\nformal=pre-api.x/v2.4\nstage=stage-api.x/v2.4\n";
    QTest::newRow("formal API") << "[EnvironmentType]\ntype=1\n" + both << 1 << "pre-api.x/v2.4" << "pre";
    QTest::newRow("formal study") << "[EnvironmentType]\ntype=1\n" + both << 0 << "study-formal" << "study";
    QTest::newRow("stage API") << "[EnvironmentType]\ntype=0\n" + both << 1 << "stage-api.x/v2.4" << "stage";
    QTest::newRow("other type: default") << "[EnvironmentType]\ntype=2\n" + both << 1 << "api.lumo.test/v2.4" << "api";
    // A key that is present but empty counts as absent, so the caller gets the default and not an
    // empty address.
    QTest::newRow("empty value: default") << "[EnvironmentType]\ntype=1\n[V2.4]\nformal=\n" << 1
                                          << "api.lumo.test/v2.4" << "api";
    QTest::newRow("no file: default") << "" << 1 << "api.lumo.test/v2.4" << "api";
    QTest::newRow("other selector: default") << "[EnvironmentType]\ntype=1\n" + both << 5 << "api.lumo.test/v2.4"
                                             << "api";
}

void tst_ChannelHttpUtils::runUrl()
{
    QFETCH(QString, environment);
    QFETCH(int, selector);
    AvTestEnvironment env;
    const QString file = QFileInfo(env.appPath()).dir().filePath(QStringLiteral("Dodud.dll"));
    QFile::remove(file);
    if (!environment.isEmpty()) {
        // The inner scope closes f, which flushes the text to disk before getRunUrl reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(environment.toUtf8());
    }
    ChannelHttpUtils *utils = ChannelHttpUtils::getInstance();
    // An address kept from an earlier row would otherwise answer for the same selector, and the
    // new file would go unread.
    utils->resetCaches();
    QTEST(utils->getRunUrl(selector, env.appPath(), env.appName()), "expected");
    QTEST(utils->getCurrentEnvironmentType(), "type");
}

void tst_ChannelHttpUtils::runUrlIsKeptPerSelector()
{
    AvTestEnvironment env;
    ChannelHttpUtils *utils = ChannelHttpUtils::getInstance();
    env.writeEnvironment(QStringLiteral("pre-api.x/v2.4"));
    QCOMPARE(utils->getRunUrl(1, env.appPath(), env.appName()), QStringLiteral("pre-api.x/v2.4"));
    // A later change of the file is not seen: the first answer stays.
    QSettings(QFileInfo(env.appPath()).dir().filePath(QStringLiteral("Dodud.dll")), QSettings::IniFormat)
        .setValue(QStringLiteral("V2.4/formal"), QStringLiteral("dev-api.x/v2.4"));
    // The temporary QSettings writes its change out when it is destroyed at the end of its
    // statement. The file therefore holds dev-api.x by now, and the old answer can only come from
    // what utils has kept.
    QCOMPARE(utils->getRunUrl(1, env.appPath(), env.appName()), QStringLiteral("pre-api.x/v2.4"));
    QCOMPARE(utils->getCurrentEnvironmentType(), QStringLiteral("pre"));
}

void tst_ChannelHttpUtils::environmentType_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("type");
    QTest::newRow("pre") << "pre-api.x" << "pre";
    QTest::newRow("stage") << "stage-api.x" << "stage";
    QTest::newRow("dev") << "dev-api.x" << "dev";
    QTest::newRow("stage2") << "stage2-api.x" << "stage2";
    QTest::newRow("stage3") << "stage3-api.x" << "stage3";
    // Cutting at the first dash would give stage here, so the test for pre has to come before the
    // others.
    QTest::newRow("pre wins over stage") << "stage-pre-api.x" << "pre";
    QTest::newRow("other dash") << "test-api.x" << "test";
    QTest::newRow("no dash") << "api.x/v2.4" << "api";
}

void tst_ChannelHttpUtils::environmentType()
{
    QFETCH(QString, base);
    QTEST(ChannelHttpUtils::environmentTypeOf(base), "type");
}

void tst_ChannelHttpUtils::postForm()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setJson(QStringLiteral("/room"), "{\"code\":0}");
    QMap<QString, QVariant> params{{QStringLiteral("roomId"), QStringLiteral("9001")},
                                   {QStringLiteral("Zeta"), QStringLiteral("a&b=c")},
                                   {QStringLiteral("lessonId"), 9001}};
    QSignalSpy failed(ChannelHttpUtils::getInstance(), &ChannelHttpUtils::onRequstTimerOut);
    QCOMPARE(ChannelHttpUtils::getInstance()->httpPostForm(stub.url(QStringLiteral("/room")), params),
             QByteArray("{\"code\":0}"));
    QCOMPARE(failed.count(), 0);
    const HttpStub::Request request = stub.lastRequest(QStringLiteral("/room"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.parts.size(), 3);
    // QMap sorts QString keys by code unit, and upper-case Z (90) lies before l (108) and r (114).
    // The parts therefore arrive as Zeta, lessonId, roomId, whatever the order of insertion.
    QCOMPARE(request.parts.at(0).name, QByteArray("Zeta")); // key order
    QCOMPARE(request.parts.at(0).body, QByteArray("a&b=c"));
    QCOMPARE(request.partBody("lessonId"), QByteArray("9001"));
}

void tst_ChannelHttpUtils::postFormFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << 0;
    QTest::newRow("connection dropped") << 1;
    QTest::newRow("never answers: bounded wait") << 2;
}

void tst_ChannelHttpUtils::postFormFailures()
{
    QFETCH(int, kind);
    HttpStub stub;
    QVERIFY(stub.start());
    const QString path = QStringLiteral("/room");
    if (kind == 0)
        stub.setStatus(path, 500, "oops");
    else if (kind == 1)
        stub.setCloseConnection(path);
    else
        stub.setNeverAnswer(path);
    ChannelHttpUtils *utils = ChannelHttpUtils::getInstance();
    // Keeps the row that never gets an answer short. The value stays in the shared object, hence
    // the 15000 set at the end.
    utils->setPostTimeoutMs(300);
    QSignalSpy failed(utils, &ChannelHttpUtils::onRequstTimerOut);
    // All three kinds look alike to the caller: an empty array and one onRequstTimerOut, also when
    // the server did answer, with status 500.
    QCOMPARE(utils->httpPostForm(stub.url(path), {{QStringLiteral("a"), 1}}), QByteArray());
    QCOMPARE(failed.count(), 1);
    utils->setPostTimeoutMs(15000);
}

QTEST_GUILESS_MAIN(tst_ChannelHttpUtils)
#include "tst_channelhttputils.moc"
