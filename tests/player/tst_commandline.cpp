// The player's command line, its process-wide values, the layout numbers and
// what the window reads of them.
#include "PainterBoard.h"
#include "PlayerCommandLine.h"
#include "PlayerLayout.h"
#include "PlayerTypes.h"
#include "PlayerValues.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QApplication>
#include <QtTest>
#include <QtWebEngine>

namespace {
// Checks how the player's arguments become process-wide values and a board list, how a screen size
// becomes layout numbers, and how the QML window reads both. This helper encodes text as
// upper-case hex of its UTF-8 bytes, the form fromHexText must turn back. The values and the
// token's environment variable are shared by the whole process, so the tests that rely on them set
// them first. The window test joins the parts: a board list and a computed layout are published to
// the engine, and the loaded window is asked for them.
QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

// Builds a complete line of ten entries, counting the program path at index 0. The title at 2 and
// the folder at 3 are hex, the rest is plain; the token sits at 6 and the user id at 9.
QStringList arguments(const QString &lessonId, const QString &token)
{
    return {QStringLiteral("/opt/lumo/rewinder"), lessonId, hexOf(QStringLiteral("【编号%1】").arg(lessonId)),
            hexOf(QStringLiteral(LUMO_FIXTURES_DIR "/player/start3")), QStringLiteral("1.txt"),
            QStringLiteral("STU"), token, QStringLiteral("2.4"), QStringLiteral("3.1.002"), QStringLiteral("u-77")};
}
} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void hex_data();
    void hex();
    void values();
    void tokenFromEnvironment_data();
    void tokenFromEnvironment();
    void wrongCount();
    void layout_data();
    void layout();
    void window();
};

// Three bytes make the one character U+3010. In "E3-80 90!" dropping the dash, the blank and the
// exclamation mark leaves the same six digits, E38090.
void TestCommandLine::hex_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::newRow("E38090 is the bracket") << "E38090" << QString(QChar(0x3010));
    QTest::newRow("lower case") << "e38090" << QString(QChar(0x3010));
    QTest::newRow("other characters skipped") << "E3-80 90!" << QString(QChar(0x3010));
    const QString folder = QStringLiteral("/home/学生/Documents/Lumo/7001");
    QTest::newRow("a folder with Chinese characters") << hexOf(folder) << folder;
    QTest::newRow("empty") << "" << "";
}

void TestCommandLine::hex()
{
    QFETCH(QString, hex);
    QFETCH(QString, text);
    QCOMPARE(PlayerCommandLine::fromHexText(hex), text);
}

void TestCommandLine::values()
{
    // Starts from a known environment, so the token read below can come from the line alone.
    qunsetenv(PlayerCommandLine::kTokenVariable);
    const QStringList args = arguments(QStringLiteral("7001"), QStringLiteral("tok-on-the-line-1"));
    QVERIFY(PlayerCommandLine::apply(args));
    QCOMPARE(PlayerValues::userType(), QStringLiteral("STU"));
    QCOMPARE(PlayerValues::token(), QStringLiteral("tok-on-the-line-1"));
    QCOMPARE(PlayerValues::apiVersion(), QStringLiteral("2.4"));
    QCOMPARE(PlayerValues::appVersion(), QStringLiteral("3.1.002"));
    QCOMPARE(PlayerValues::lessonId(), QStringLiteral("7001"));
    QCOMPARE(PlayerValues::userId(), QStringLiteral("u-77"));

    // The list holds entries 1 to 5 with the title and folder decoded; the token at index 6 is not
    // part of it.
    const QStringList list = PlayerCommandLine::boardList(args);
    QCOMPARE(list, (QStringList{"7001", QStringLiteral("【编号7001】"), QStringLiteral(LUMO_FIXTURES_DIR "/player/start3"),
                                "1.txt", "STU"}));

    // A lesson id that would climb out of a folder is kept as text; nothing here builds a path of it.
    QVERIFY(PlayerCommandLine::apply(arguments(QStringLiteral("../x/.."), QStringLiteral("t"))));
    QCOMPARE(PlayerValues::lessonId(), QStringLiteral("../x/.."));
}

// The last column tells whether the variable is still set after apply: it is removed when its
// value is used and stays when the argument wins.
void TestCommandLine::tokenFromEnvironment_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("variableLeft");
    QTest::newRow("empty argument 6: the environment's, removed") << "" << "tok-from-env-42" << false;
    QTest::newRow("argument 6 given: it wins") << "tok-from-arg-42" << "tok-from-arg-42" << true;
}

void TestCommandLine::tokenFromEnvironment()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    QFETCH(bool, variableLeft);
    qputenv(PlayerCommandLine::kTokenVariable, "tok-from-env-42");
    QVERIFY(PlayerCommandLine::apply(arguments(QStringLiteral("7001"), argument)));
    QCOMPARE(PlayerValues::token(), expected);
    QCOMPARE(qEnvironmentVariableIsSet(PlayerCommandLine::kTokenVariable), variableLeft);
    // Asks a second time through the environment that a child process would inherit by default.
    QCOMPARE(QProcessEnvironment::systemEnvironment().contains(QLatin1String(PlayerCommandLine::kTokenVariable)),
             variableLeft);
    // The second row leaves the variable set, so it is removed here for the tests that follow.
    qunsetenv(PlayerCommandLine::kTokenVariable);
}

void TestCommandLine::wrongCount()
{
    // A marker value: if apply wrote the lesson id before checking the count, it would read 7001
    // at the end.
    PlayerValues::lessonId() = QStringLiteral("before");
    QStringList args = arguments(QStringLiteral("7001"), QStringLiteral("t"));
    // Nine entries are one too few; the two added below make eleven, one too many.
    args.removeLast();
    QVERIFY(!PlayerCommandLine::apply(args));
    args << QStringLiteral("u") << QStringLiteral("extra");
    QVERIFY(!PlayerCommandLine::apply(args));
    QCOMPARE(PlayerValues::lessonId(), QStringLiteral("before"));
}

// The sizes are whole steps of 16 by 9. For 1920 x 1080, a is 960 / 9 = 106.67 and m its whole
// part 106, giving 106 * 16 = 1696 and 106 * 9 = 954. Likewise c is 96.25 and n is 96, giving 1536
// and 864.
void TestCommandLine::layout_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("a");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("fullWidths");
    QTest::addColumn<int>("fullHeights");
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("midWidth");
    QTest::addColumn<double>("midHeight");
    QTest::newRow("1920 x 1080") << 1920 << 1080 << 960 / 9.0 << 106 << 1696 << 954 << 96.25 << 96 << 1536.0 << 864.0;
    QTest::newRow("1366 x 768") << 1366 << 768 << 683 / 9.0 << 75 << 1200 << 675 << 68.5 << 68 << 1088.0 << 612.0;
    QTest::newRow("2560 x 1440") << 2560 << 1440 << 1280 / 9.0 << 142 << 2272 << 1278 << 128.3125 << 128 << 2048.0
                                 << 1152.0;
}

// QTEST takes the expected value from the column of that name, so the names must match those in
// layout_data. Doubles are compared with a small tolerance.
void TestCommandLine::layout()
{
    QFETCH(int, w);
    QFETCH(int, h);
    const PlayerLayout l = PlayerLayout::compute(w, h);
    QTEST(l.a, "a");
    QTEST(l.m, "m");
    QTEST(l.fullWidths, "fullWidths");
    QTEST(l.fullHeights, "fullHeights");
    QTEST(l.c, "c");
    QTEST(l.n, "n");
    QTEST(l.midWidth, "midWidth");
    QTEST(l.midHeight, "midHeight");
}

void TestCommandLine::window()
{
    // The types and the context values have to be in place before load(), because main.qml is
    // resolved against them while it is being created.
    PlayerTypes::registerAll();
    QQmlApplicationEngine engine;
    const QStringList list = PlayerCommandLine::boardList(arguments(QStringLiteral("7001"), QStringLiteral("t")));
    PlayerTypes::publish(&engine, PlayerLayout::compute(1920, 1080), list);
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    // A QML file that fails to load leaves this list empty, so the check also guards the first()
    // below.
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("【编号7001】"));
    QVERIFY(window->flags() & Qt::FramelessWindowHint);

    for (const auto &read : QList<QPair<QString, QVariant>>{{"newPlay", true},
                                                           {"midWidth", 1536.0},
                                                           {"midHeight", 864.0},
                                                           {"fullWidths", 1696},
                                                           {"fullHeights", 954},
                                                           {"boardList[2]", list.at(2)},
                                                           {"boardList[3]", "1.txt"}}) {
        // Evaluated in the root context with the window as scope object, so a name may be a
        // property of either.
        QQmlExpression expression(engine.rootContext(), window, read.first);
        QCOMPARE(expression.evaluate(), read.second);
    }
    // The window handed the folder and file to its board when it was complete.
    auto *board = window->findChild<PainterBoard *>();
    QVERIFY(board);
    // The time comes from the recording, so the right number shows that the board loaded the
    // folder and file it was given.
    QCOMPARE(board->totalTime(), 61);
}

// Written out because QTEST_MAIN would create the application object itself, leaving no place for
// a call before it.
int main(int argc, char *argv[])
{
    // The window's H5 view needs the web engine set up before the application object.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
