// The real rewinder on a 1920 x 1080 X screen of its own, without a window
// manager: its window is filled from the title bar to the control bar, the
// page is whole, the slider's knob stays under the pointer that drags it and
// goes where the track is clicked; the same after the title bar's maximise
// button has made the window smaller.
#include "HttpStub.h"
#include "ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QColor kTitleBar(0x3c, 0x3c, 0x3e);
const QColor kControlBar(0x2c, 0x2c, 0x2e);
const QColor kTrack(0x5a, 0x5a, 0x5c);
const QColor kFill(0xff, 0x50, 0x00);

QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

QString rec(const QString &cmd, qint64 ts, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"uid", "1001"}, {"ts", ts}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

// A short thick red stroke at (x, y) of the page.
QString mark(qint64 ts, double x, double y)
{
    QJsonArray pts;
    for (int i = 0; i < 4; ++i)
        pts << qRound((x + i * 0.005) * 1000000) << qRound(y * 1000000);
    return rec(QStringLiteral("trail"), ts, {{"pts", pts}, {"color", "ff0000"}, {"width", 12000}, {"type", 1}});
}

bool red(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) <= 80 && qBlue(c) <= 80;
}

// The window's parts as a screenshot shows them.
struct Seen
{
    QRect window;   // from the title bar's left to its right, to the control bar's bottom
    QRect track;    // the slider's track
    int knob = -1;  // the knob's centre
    int marks = 0;  // corners of the page whose mark shows
};

// The row where a bar's colour runs over most of the screen's width.
int barRow(const QImage &shot, const QColor &color, int from, int to, int step)
{
    for (int y = from; y != to; y += step) {
        const QRect run = Screen::bounds(shot, QRect(0, y, shot.width(), 1), Screen::near(color, 4));
        if (run.width() > shot.width() / 2)
            return y;
    }
    return -1;
}

Seen look(const QImage &shot)
{
    Seen seen;
    const int title = barRow(shot, kTitleBar, 0, shot.height(), 1);
    const int bottom = barRow(shot, kControlBar, shot.height() - 1, -1, -1);
    if (title < 0 || bottom < 0)
        return seen;
    const QRect titleRun = Screen::bounds(shot, QRect(0, title + 20, shot.width(), 1), Screen::near(kTitleBar, 4));
    const QRect barRun = Screen::bounds(shot, QRect(0, bottom - 1, shot.width(), 1), Screen::near(kControlBar, 4));
    seen.window = QRect(QPoint(qMin(titleRun.left(), barRun.left()), title),
                        QPoint(qMax(titleRun.right(), barRun.right()), bottom));
    // The track: the longest grey run in the control bar, with the orange
    // and the knob left of it.
    const QRect band(seen.window.left(), bottom - 80, seen.window.width(), 80);
    const auto grey = Screen::near(kTrack, 6);
    int row = -1, runLeft = 0, runRight = -1;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(), from = -1; x <= band.right() + 1; ++x) {
            const bool in = x <= band.right() && grey(shot.pixel(x, y));
            if (in && from < 0)
                from = x;
            if (!in && from >= 0) {
                if (x - from > runRight - runLeft + 1) {
                    row = y;
                    runLeft = from;
                    runRight = x - 1;
                }
                from = -1;
            }
        }
    }
    if (row < 0 || runRight - runLeft < 50)
        return seen;
    // The orange part and the knob: anything but the bar up to the gap before the time.
    const auto bar = Screen::near(kControlBar, 4);
    while (runLeft > band.left() && !bar(shot.pixel(runLeft - 1, row)))
        --runLeft;
    while (runRight < band.right() && !bar(shot.pixel(runRight + 1, row)))
        ++runRight;
    seen.track = QRect(runLeft, row, runRight - runLeft + 1, 1);
    const QRect knob = Screen::bounds(shot, QRect(seen.track.left() - 12, row - 3, seen.track.width() + 24, 7),
                                      [](QRgb c) { return Screen::white(c); });
    if (!knob.isEmpty())
        seen.knob = knob.center().x();
    // The page: between the bars, the marks near its corners.
    const QRect page = Screen::bounds(shot, QRect(seen.window.left(), title + 45, seen.window.width(), bottom - title - 110),
                                      [](QRgb c) { return Screen::white(c); });
    for (const QPoint &corner : {page.topLeft(), page.topRight(), page.bottomLeft(), page.bottomRight()}) {
        const QRect around(corner.x() - 90, corner.y() - 90, 180, 180);
        seen.marks += Screen::count(shot, around.intersected(seen.window), red) > 20 ? 1 : 0;
    }
    return seen;
}
} // namespace

class TestWindowFill : public QObject
{
    Q_OBJECT
private slots:
    void fillsAndFollows();

private:
    // The knob lands under the pointer, by a drag and by a click on the track.
    void slides(ProgramRun &run, const QString &stage);
};

void TestWindowFill::slides(ProgramRun &run, const QString &stage)
{
    QImage shot;
    QVERIFY(run.waitScreen(stage + QStringLiteral("-before"), [](const QImage &s) { return look(s).knob >= 0; }, 15000, &shot));
    Seen seen = look(shot);
    const int y = seen.track.center().y();
    const int half = seen.track.left() + seen.track.width() / 2;
    QVERIFY(run.drag(QPoint(seen.knob, y), QPoint(half, y)));
    QVERIFY2(run.waitScreen(stage + QStringLiteral("-dragged"),
                            [&](const QImage &s) { return qAbs(look(s).knob - half) <= 6 && look(s).marks == 4; }, 10000,
                            &shot),
             qPrintable(QStringLiteral("knob at %1 for the pointer at %2, %3 marks").arg(look(shot).knob).arg(half).arg(look(shot).marks)));
    const int quarter = seen.track.left() + seen.track.width() / 4;
    QVERIFY(run.click(QPoint(quarter, y)));
    QVERIFY2(run.waitScreen(stage + QStringLiteral("-clicked"), [&](const QImage &s) { return qAbs(look(s).knob - quarter) <= 6; },
                            10000, &shot),
             qPrintable(QStringLiteral("knob at %1 for a click at %2").arg(look(shot).knob).arg(quarter)));
}

void TestWindowFill::fillsAndFollows()
{
    HttpStub stub;
    QVERIFY(stub.start());
    ProgramRun run(QStringLiteral("start.sh"));
    QVERIFY(run.addFromBin(QStringLiteral("rewinder")));
    QVERIFY(run.addFromBin(QStringLiteral("lumo.ini")));
    QFile env(QStringLiteral(LUMO_FIXTURES_DIR "/player/Dodud.dll"));
    QVERIFY(env.open(QIODevice::ReadOnly));
    QVERIFY(run.writeAppFile(QStringLiteral("Dodud.dll"), env.readAll().replace("PORT", QByteArray::number(stub.port()))));

    // Ten minutes; a mark near each corner of the page in its first seconds.
    const QString lesson = run.homePath() + QStringLiteral("/Documents/Lumo/7001");
    QVERIFY(QDir().mkpath(lesson));
    QFile records(lesson + QStringLiteral("/1.txt"));
    QVERIFY(records.open(QIODevice::WriteOnly));
    records.write(QStringList{rec("start", 1000, {{"num", 1}}), mark(2000, 0.01, 0.03), mark(2100, 0.96, 0.03),
                              mark(2200, 0.01, 0.96), mark(2300, 0.96, 0.96), mark(601000, 0.5, 0.5)}
                      .join(QLatin1Char('\n'))
                      .toUtf8());
    records.close();
    const QStringList args{"7001", hexOf("【编号7001】"), hexOf(lesson), "1.txt", "TEA", "tok-fill-9d8c", "2.5", "2.4.001", "1001"};
    QString script = QStringLiteral("#!/bin/sh\nexec ./rewinder");
    for (const QString &a : args)
        script += QStringLiteral(" '") + a + QLatin1Char('\'');
    QVERIFY(run.writeAppFile(QStringLiteral("start.sh"), script.toUtf8() + '\n'));
    QVERIFY(QFile::setPermissions(run.appFile(QStringLiteral("start.sh")), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY(run.startDisplay(1920, 1080));
    QVERIFY(run.launch());
    QImage shot;
    // The whole width, from the top to the control bar 45 px above the screen's bottom.
    QVERIFY2(run.waitScreen(QStringLiteral("shown"),
                            [](const QImage &s) { return look(s).window == QRect(0, 0, 1920, 1035); }, 30000, &shot),
             qPrintable(QStringLiteral("window drawn over %1,%2 %3x%4").arg(look(shot).window.x()).arg(look(shot).window.y())
                            .arg(look(shot).window.width()).arg(look(shot).window.height())));
    slides(run, QStringLiteral("full"));

    // The title bar's middle button: the window made smaller and centred.
    const Seen full = look(shot);
    const QRect buttons = Screen::bounds(shot, QRect(full.window.right() - 150, 5, 150, 35), [](QRgb c) { return Screen::textWhite(c); });
    QVERIFY(!buttons.isEmpty());
    QVERIFY(run.click(QPoint(buttons.center().x(), buttons.center().y())));
    // 0.7 of the screen wide, 700 / 966 of that high.
    const QRect smaller(288, 53, 1344, 973);
    QVERIFY2(run.waitScreen(QStringLiteral("smaller"), [&](const QImage &s) { return look(s).window == smaller && look(s).marks == 4; },
                            15000, &shot),
             qPrintable(QStringLiteral("window drawn over %1,%2 %3x%4, %5 marks").arg(look(shot).window.x()).arg(look(shot).window.y())
                            .arg(look(shot).window.width()).arg(look(shot).window.height()).arg(look(shot).marks)));
    slides(run, QStringLiteral("smaller"));
}

QTEST_GUILESS_MAIN(TestWindowFill)
#include "tst_windowfill.moc"
