// The built teacher classroom on its own X screen with the classroom server's
// port closed, as a teacher meets it: the connecting prompt while the socket
// plug-in tries again by itself, the line-change prompt while it tries the
// backup line, then the failure "您掉线了" with its button, which ends the
// program. Each prompt is seen on screen (a card over the covered window, a
// moving bar or an orange button) and named in the program's log.
#include "TeacherRun.h"

#include <QTcpServer>

namespace {

// A card of the prompt layer: 240 x 154 design units, centred.
constexpr int kCardW = 240;
constexpr int kCardH = 154;

} // namespace

class TestGroupleadPrompts : public QObject
{
    Q_OBJECT
private slots:
    void closedPortPromptsAndLeave();
};

void TestGroupleadPrompts::closedPortPromptsAndLeave()
{
    // A port nobody listens on, for the line and for the history.
    int closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // One backup line, closed as well: the plug-in changes lines once, then gives up.
    qputenv("LUMO_SOCKETHUB_BACKUPS", "127.0.0.1");
    GroupdeskRun teacher;
    QVERIFY(TeacherRun::prepare(teacher, TeacherRun::launchText(teacher.people, closedPort, closedPort)));
    QVERIFY(teacher.startDisplay());
    QVERIFY(teacher.startProgram());
    qunsetenv("LUMO_SOCKETHUB_BACKUPS");

    const QRect card = teacher.layout.card(kCardW, kCardH);
    const QRect upper = card.adjusted(10, 10, -10, -card.height() / 2);
    const QRect lower = card.adjusted(0, card.height() / 2, 0, 0);
    const QRect text = QRect(card.x() + 10, card.y() + card.height() / 5, card.width() - 20, card.height() * 2 / 5);
    // The card over the covered window, with a moving bar (a few orange pixels) or a button (many).
    auto cardUp = [&](const QImage &s) {
        return teacher.backdrop(s) && Screen::share(s, upper, Screen::white) > 0.6;
    };
    auto orange = [&](const QImage &s) { return Screen::count(s, lower, Screen::orange); };
    const int buttonPixels = card.width() * card.height() / 10;
    auto withBar = [&](const QImage &s) { return cardUp(s) && orange(s) > 0 && orange(s) < buttonPixels / 4; };
    auto withButton = [&](const QImage &s) { return cardUp(s) && orange(s) > buttonPixels; };
    auto logged = [&](const char *line) { return teacher.logText().contains(QLatin1String(line)); };

    // The first refused connect: "正在连接服务,请稍后..." with its bar.
    QImage connecting;
    QVERIFY2(teacher.waitScreen(QStringLiteral("1-connecting"), [&](const QImage &s) {
        return withBar(s) && logged("setPopupWidget autoConnectionNetwork shows wait");
    }, 20000, &connecting), qPrintable(teacher.output()));

    // Three refused connects: the line changes, another text over the bar.
    QVERIFY2(teacher.waitScreen(QStringLiteral("2-line-change"), [&](const QImage &s) {
        if (!withBar(s) || !logged("setPopupWidget showAutoChangeIpview shows autoChangeIp"))
            return false;
        int differ = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                differ += s.pixel(x, y) != connecting.pixel(x, y) ? 1 : 0;
        return differ > 200;
    }, 20000), qPrintable(teacher.output()));

    // The backup refuses too: "您掉线了" with its button instead of the bar.
    QVERIFY2(teacher.waitScreen(QStringLiteral("3-line-lost"), [&](const QImage &s) {
        return withButton(s) && logged("setPopupWidget autoChangeIpFail shows autoChangeIp");
    }, 60000), qPrintable(teacher.output()));

    // Its button ends the classroom: the log goes up, the program ends.
    QVERIFY(teacher.click(teacher.layout.cardPoint(kCardW, kCardH, 120, 120)));
    QCOMPARE(teacher.waitFinished(20000), 0);
    QVERIFY(teacher.platform.count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    // The window's first frame is logged once, whatever the render loop.
    QCOMPARE(teacher.output().count(QLatin1String("main: first frame of the teacher window")), 1);
}

QTEST_MAIN(TestGroupleadPrompts)
#include "tst_groupleadprompts.moc"
