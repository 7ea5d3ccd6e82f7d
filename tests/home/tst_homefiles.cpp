// What a session of the built home application leaves on disk: it logs in by
// itself from its remembered login, shows the small-group page, whose shop
// page's address carries the session token, and is closed; afterwards no file
// under its home folder holds the token.
#include "ProgramRun.h"
#include "HttpStub.h"

#include <QDirIterator>

namespace {
const QByteArray kToken = "home-session-token-5c1d9e";

HttpStub::Reply page(const QByteArray &html)
{
    HttpStub::Reply r;
    r.headers.append(HttpStub::Header("Content-Type", "text/html;charset=UTF-8"));
    // A page the web engine would keep for a later visit.
    r.headers.append(HttpStub::Header("Cache-Control", "max-age=86400"));
    r.body = html;
    return r;
}

// Every file below folder whose bytes hold text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            found.append(f.fileName());
    }
    return found;
}
} // namespace

class TestHomeFiles : public QObject
{
    Q_OBJECT
private slots:
    void sessionTokenStaysOffTheDisk();
};

void TestHomeFiles::sessionTokenStaysOffTheDisk()
{
    HttpStub platform;
    QVERIFY(platform.start());
    platform.setDefaultReplies();
    platform.setJson(QStringLiteral("/v2.4/user/login"),
                     R"({"result":"success","message":"SUCCESS","token":")" + kToken
                         + R"(","data":{"userId":900101,"userName":"S","nickName":"S","headPicture":"","password":"0","mobileNo":"13800000000"}})");
    platform.setReply(QStringLiteral("/mini/home.html"),
                      page("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                           "<body style=\"background:#2a7fd4\">shop</body></html>"));

    ProgramRun run(QStringLiteral("lumopelk"));
    QVERIFY(run.addFromBin(QStringLiteral("lumopelk")));
    QVERIFY(run.addFromBin(QStringLiteral("lumo.ini")));
    // The process server it restarts at start is a recorder, told to end with the test.
    QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo_launchrecorder"), run.appFile(QStringLiteral("lumoPrcSvr"))));
    QFile::setPermissions(run.appFile(QStringLiteral("lumoPrcSvr")), QFile::ExeOwner | QFile::ReadOwner);
    QVERIFY(QDir().mkpath(run.appFile(QStringLiteral("records"))));
    struct StopRecorders
    {
        QString folder;
        ~StopRecorders() { QFile(folder + QStringLiteral("/lumoPrcSvr.stop")).open(QIODevice::WriteOnly); }
    } stopRecorders{run.appFile(QStringLiteral("records"))};

    const QString host = QStringLiteral("127.0.0.1:%1").arg(platform.port());
    run.setSettings({{QStringLiteral("Environment/defaultApiUrl"), host + QStringLiteral("/v2.4")},
                     {QStringLiteral("Home/locationServiceUrl"), platform.baseUrl()}});
    QVERIFY(run.writeAppFile(QStringLiteral("Dodud.dll"),
                             QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=%1/v2.4\n"
                                            "stu_doviRerazMiniHome=\"%1/mini/home.html?isShowTab=1&token=\"\n"
                                            "stu_doviRerazOrderList=\"%1/mini/home.html?isShowTab=1&token=\"\n"
                                            "[Study]\nformal=%1/study\n[DoviReraz]\nminiUrl=http://%1\nminiH5=http://%1/h5\n")
                                 .arg(host)
                                 .toUtf8()));
    // Remembered with "自动登录": the window logs in by itself.
    QVERIFY(run.writeAppFile(QStringLiteral("Reza.dll"), "13800000000\r\nsample-password\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"));

    QVERIFY(run.startDisplay(1920, 1080));
    QVERIFY(run.launch());
    QVERIFY2(platform.waitForRequests(QStringLiteral("/v2.4/user/login"), 1, 60000), qPrintable(run.output()));

    // "小组课" in the navigation of the 1536 x 864 main layout at (192, 108);
    // until the layout is up a click lands on nothing, so it is repeated.
    const QString shop = QStringLiteral("/mini/home.html");
    QVERIFY2(ProgramRun::spinUntil([&] {
                 if (platform.count(shop) > 0)
                     return true;
                 run.click(QPoint(282, 408));
                 return platform.waitForRequests(shop, 1, 3000);
             }, 90000),
             qPrintable(run.output()));
    QVERIFY(platform.lastRequest(shop).rawQuery.contains("token=" + kToken));
    // The page shows once loaded, in the page area right of the navigation.
    QVERIFY(run.waitScreen(QStringLiteral("shop"), [](const QImage &s) {
        return Screen::share(s, QRect(700, 500, 600, 300), Screen::near(QColor(0x2a, 0x7f, 0xd4))) > 0.8;
    }, 30000));

    QVERIFY(run.tool(QStringLiteral("lumo_closewindow")));
    QCOMPARE(run.waitFinished(30000), 0);

    const QStringList holding = filesHolding(run.homePath(), kToken);
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHomeFiles)
#include "tst_homefiles.moc"
