// The real glancer on its own Xvfb screen with the demo's recorded lesson
// (writing on the courseware's first two pictures, a long third one): the
// page bar under the board turns to the next page and back, and adds and
// deletes a page, as a user clicks it. Each page's strokes are looked for
// on screen by their colours in their bands of the board, and the page bar's
// count, read from the window by the test plug-in, follows.
#include "HttpStub.h"
#include "PreviewerLayout.h"
#include "ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
// The colours of the courseware's first two page pictures.
const QColor kFirstPicture(0xf4, 0xf1, 0xe8);
const QColor kSecondPicture(0xe8, 0xf1, 0xf4);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the window puts the board and the page bar on the screen: the window
// 0.7 of the screen wide, that x 655/966 high, centred; the board (the old
// recording's 16:10 middle size, as the demo's trail says) centred in it;
// the page bar centred under the board in the space left below it.
struct PreviewScreen
{
    PreviewerLayout layout = PreviewerLayout::compute(kScreenW, kScreenH, true);
    int windowW = int(kScreenW * 0.7);
    int windowH = int(windowW * 655 / 966);
    QPointF window() const { return QPointF((kScreenW - windowW) / 2, (kScreenH - windowH) / 2); }
    QRectF board() const
    {
        const double w = layout.boardMidWidth, h = layout.boardMidHeight;
        return QRectF(window().x() + (windowW - w) / 2, window().y() + (windowH - h) / 2, w, h);
    }
    // A band of the board around the content height y, from x0 to x1 (fractions).
    QRect band(double x0, double x1, double y) const
    {
        const QRectF b = board();
        return QRect(int(b.x() + x0 * b.width()), int(b.y() + y * b.height()) - 8, int((x1 - x0) * b.width()), 16);
    }
    // The classroom's unit: the page bar is sized for a 1440 x 900 screen.
    double unit() const { return qMin(kScreenW / 1440.0, kScreenH / 900.0); }
    double pageBarCentreY() const
    {
        const double h = 40 * unit();
        const double below = window().y() + windowH - board().bottom();
        return board().bottom() + (below - h) / 2 + h / 2;
    }
    // The counter of 230 units, then 8 units, then the new-page and delete-page
    // pill (two 24-unit pictures 10 apart, 10 each side): centred under the board.
    double pageBarLeft() const
    {
        const double u = unit();
        const double width = 230 * u + 8 * u + (24 * u * 2 + 10 * u + 20 * u);
        return board().x() + (board().width() - width) / 2;
    }
    QPoint addPage() const { return QPoint(int(pageBarLeft() + 248 * unit() + 12 * unit()), int(pageBarCentreY())); }
    QPoint deletePage() const { return QPoint(addPage().x() + int(34 * unit()), int(pageBarCentreY())); }
    // The counter's two arrows are its only grey pictures (its texts are darker):
    // the middles of the first and the last grey run along its middle line.
    QPair<QPoint, QPoint> arrows(const QImage &s) const
    {
        const int y = int(pageBarCentreY());
        const auto grey = Screen::near(QColor(0x66, 0x66, 0x66), 12);
        QVector<QPair<int, int>> runs;
        for (int x = int(pageBarLeft()); x < int(pageBarLeft() + 230 * unit()); ++x) {
            bool hit = false;
            for (int dy = -4; dy <= 4 && !hit; ++dy)
                hit = grey(s.pixel(x, y + dy));
            if (!hit)
                continue;
            if (!runs.isEmpty() && x - runs.last().second <= 3)
                runs.last().second = x;
            else
                runs.append(qMakePair(x, x));
        }
        if (runs.size() < 2)
            return {};
        return qMakePair(QPoint((runs.first().first + runs.first().second) / 2, y),
                         QPoint((runs.last().first + runs.last().second) / 2, y));
    }
};

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    QTemporaryDir m_files;
    std::unique_ptr<ProgramRun> m_run;
    QString m_calls;
    int m_asked = 0;
    PreviewScreen m_screen;

    // A page picture of the recording: a plain colour.
    void servePicture(const QString &path, int w, int h, const QColor &colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = m_files.filePath(QString(path).replace(QLatin1Char('/'), QLatin1Char('_')));
        QVERIFY(image.save(file, "PNG"));
        QVERIFY(m_stub.setReplyFile(path, file));
    }

    bool ask(const QByteArray &line)
    {
        QFile f(m_calls);
        return f.open(QIODevice::Append) && f.write(line + '\n') == line.size() + 1;
    }

    // The page bar's count as the window holds it ("current/total").
    QString count()
    {
        ++m_asked;
        if (!ask("?pageBar.currentPage") || !ask("?pageBar.totalPage"))
            return QString();
        // Each question is answered once, in order: the answers to this one are the m_asked-th.
        const auto answer = [this](const QString &key) {
            QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("probe: pageBar\\.%1 = (\\S+)").arg(key))
                                                     .globalMatch(m_run->output());
            QStringList values;
            while (it.hasNext())
                values << it.next().captured(1);
            return values.size() >= m_asked ? values.at(m_asked - 1) : QString();
        };
        QString current, total;
        ProgramRun::spinUntil([&] {
            current = answer(QStringLiteral("currentPage"));
            total = answer(QStringLiteral("totalPage"));
            return !current.isEmpty() && !total.isEmpty();
        }, 10000);
        return current + QLatin1Char('/') + total;
    }

    static bool has(const QImage &s, const QRect &band, const QColor &colour)
    {
        return Screen::count(s, band, Screen::near(colour, 40)) > band.width() / 2;
    }

    // The pages of the recording by their pictures and strokes: the
    // courseware's first picture with the red stroke at 0.2 and the blue one
    // at 0.5, its second with the light blue one at 0.3, a new page with none
    // of them.
    enum class Page { First, Second, Blank };
    bool shows(const QImage &s, Page page) const
    {
        const QRect red = m_screen.band(0.15, 0.8, 0.2);
        const QRect blue = m_screen.band(0.15, 0.45, 0.5);
        const QRect lightBlue = m_screen.band(0.25, 0.75, 0.3);
        const QRect bare = m_screen.band(0.15, 0.8, 0.4);
        const auto picture = [&](const QColor &colour) {
            return Screen::count(s, bare, Screen::near(colour, 3)) > bare.width() * bare.height() / 2;
        };
        const bool first = has(s, red, QColor(0xff, 0, 0)) && has(s, blue, QColor(0, 0, 0xff));
        const bool second = has(s, lightBlue, QColor(0x00, 0xae, 0xef));
        switch (page) {
        case Page::First: return first && !second && picture(kFirstPicture);
        case Page::Second: return second && !first && picture(kSecondPicture);
        case Page::Blank: return !first && !second && !has(s, red, QColor(0xff, 0, 0)) && !has(s, blue, QColor(0, 0, 0xff));
        }
        return false;
    }

private slots:
    void init()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("no Xvfb");
        QVERIFY(m_stub.start());
        m_stub.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                       R"({"result":"success","data":[{"ip":"127.0.0.1","port":"5122","udpPort":"5120"}]})");
        m_stub.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[]})");
        m_stub.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"result":"success","data":[]})");
        servePicture(QStringLiteral("/pages/d7/p1.png"), 1259, 708, kFirstPicture);
        servePicture(QStringLiteral("/pages/d7/p2.jpg"), 1259, 708, kSecondPicture);
        servePicture(QStringLiteral("/pages/d7/long3.png"), 1259, 2832, QColor(0xee, 0xf4, 0xe8));
        HttpStub::Reply trail;
        trail.body = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/previewer/lesson_trail.txt"));
        QVERIFY(!trail.body.isEmpty());
        trail.body.replace("{base}", m_stub.baseUrl().toUtf8());
        m_stub.setReply(QStringLiteral("/files/trail.txt"), trail);
        m_stub.setJson(QStringLiteral("/v2.4/lesson/getTrailUrl"),
                       QStringLiteral(R"({"result":"success","data":"%1"})").arg(m_stub.url("/files/trail.txt")).toUtf8());

        m_run = std::make_unique<ProgramRun>(QStringLiteral("glancer"));
        QVERIFY(m_run->addFromBin(QStringLiteral("glancer")));
        QVERIFY(m_run->addFromBin(QStringLiteral("lumo.ini")));
        QByteArray env = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud.dll"));
        env.replace("@API@", QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub.port()).toLatin1());
        env.replace("@STUDY@", QStringLiteral("127.0.0.1:%1").arg(m_stub.port()).toLatin1());
        QVERIFY(m_run->writeAppFile(QStringLiteral("Dodud.dll"), env));
        QVERIFY(m_run->writeLaunchFile(QStringLiteral("courware.ini"),
                                       readFile(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/courware.ini"))));
        // The test plug-in reads the page bar's count out of the window.
        m_calls = m_run->homePath() + QStringLiteral("/probe-calls");
        qputenv("QT_PLUGIN_PATH", LUMO_BIN_DIR "/plugins");
        qputenv("QT_QPA_GENERIC_PLUGINS", "boardprobe");
        qputenv("BOARD_PROBE_CALLS", QFile::encodeName(m_calls));
        QVERIFY(m_run->startDisplay(kScreenW, kScreenH));
        QVERIFY(m_run->launch());
        qunsetenv("QT_QPA_GENERIC_PLUGINS");
    }

    void cleanup()
    {
        m_run.reset();
        m_asked = 0;
    }

    void pageBarReachesEveryPage()
    {
        // The recording ends on the courseware's first picture, the board's
        // second page (a blank page came before the courseware).
        QImage second;
        QVERIFY2(m_run->waitScreen(QStringLiteral("page2"), [this](const QImage &s) { return shows(s, Page::First); }, 30000,
                                   &second),
                 qPrintable(m_run->output().right(3000)));
        QCOMPARE(count(), QStringLiteral("2/4"));
        const QPair<QPoint, QPoint> arrow = m_screen.arrows(second);
        QVERIFY2(!arrow.first.isNull(), "no arrows on the page bar");

        // Its next arrow: the courseware's second picture with its own stroke,
        // and the count on screen, between the arrows, changed with it.
        const QRect counter(arrow.first.x() + 14, arrow.first.y() - 9, arrow.second.x() - arrow.first.x() - 28, 18);
        const auto countRedrawn = [&](const QImage &s) {
            int differing = 0;
            for (int y = counter.top(); y <= counter.bottom(); ++y)
                for (int x = counter.left(); x <= counter.right(); ++x)
                    differing += second.pixel(x, y) != s.pixel(x, y);
            return differing > 10 && Screen::count(s, counter, Screen::dark) > 10;
        };
        QVERIFY(m_run->click(arrow.second));
        QVERIFY(m_run->waitScreen(QStringLiteral("page3"),
                                  [&](const QImage &s) { return shows(s, Page::Second) && countRedrawn(s); }, 15000));
        QCOMPARE(count(), QStringLiteral("3/4"));

        // Back: the first picture's strokes again.
        QVERIFY(m_run->click(arrow.first));
        QVERIFY(m_run->waitScreen(QStringLiteral("page2again"), [this](const QImage &s) { return shows(s, Page::First); }));
        QCOMPARE(count(), QStringLiteral("2/4"));

        // A new page after it, empty; deleting it shows the page that follows.
        QVERIFY(m_run->click(m_screen.addPage()));
        QVERIFY(m_run->waitScreen(QStringLiteral("newpage"), [this](const QImage &s) { return shows(s, Page::Blank); }));
        QCOMPARE(count(), QStringLiteral("3/5"));
        QVERIFY(m_run->click(m_screen.deletePage()));
        QVERIFY(m_run->waitScreen(QStringLiteral("deleted"), [this](const QImage &s) { return shows(s, Page::Second); }));
        QCOMPARE(count(), QStringLiteral("3/4"));
        // A courseware page stays.
        QVERIFY(m_run->click(m_screen.deletePage()));
        QTest::qWait(300);
        QCOMPARE(count(), QStringLiteral("3/4"));
        QVERIFY(shows(m_run->screenshot(), Page::Second));
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
