// A one-to-one lesson with its student and observer programs side by side:
// the built duopupil and sitinroom, each on its own X screen, in one room on
// the one-to-one room stand-in, which plays the teacher. The teacher draws
// and turns pages, the student draws with the brush; then each participant's
// link is dropped (the room closes it, and turns the first reconnect away)
// while the teacher goes on, and the teacher leaves and comes back. After
// every stage both boards show the same page with the same strokes: their
// screenshots are read as a grid of inked cells in board fractions, so that
// boards of different sizes compare. A stage that never agrees keeps both
// screenshots under the build folder and names them.
#include "tests/classroom/GroupdeskRun.h"
#include "tests/onetoone-sitin/SitinroomRun.h"
#include "tests/onetoone-student/DuopupilLaunch.h"
#include "OneToOneLessonScript.h"
#include "OneToOneRoomStub.h"
#include "ScreenLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineF>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {
const char *const kLesson = "7001";
const char *const kTeacher = "10001";
const char *const kStudent = "20001";
const char *const kObserver = "900101";

constexpr int kStudentWidth = 1920;
constexpr int kStudentHeight = 1080;
constexpr int kObserverWidth = 1280;
constexpr int kObserverHeight = 800;

// What a board shows, read from a screenshot: the page's colour and the
// cells of a coarse grid that hold ink (neither the page nor the page's own
// pictures, which blend white over its colour).
class BoardInk
{
public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 18;

    BoardInk(const QImage &shot, const QRect &board, const QColor &page) : m_page(page), m_cells(kColumns * kRows, 0)
    {
        const QRect r = board.intersected(shot.rect());
        m_valid = !shot.isNull() && r == board;
        if (!m_valid)
            return;
        int onPage = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                onPage += near(c, page, 20);
                if (isInk(c))
                    ++m_cells[((y - r.top()) * kRows / r.height()) * kColumns + (x - r.left()) * kColumns / r.width()];
            }
        }
        m_pageShare = double(onPage) / (r.width() * r.height());
        // A thin line through a cell marks a few of its pixels; a speck of scaling fewer.
        const int least = qMax(3, r.width() / kColumns / 6);
        for (int &n : m_cells)
            n = n >= least ? 1 : 0;
    }

    bool showsPage() const { return m_valid && m_pageShare > 0.5; }

    // Every point along the stroke (board fractions) is on ink, give or take a cell.
    bool hasStroke(const QList<QPointF> &points) const
    {
        for (int i = 1; i < points.size(); ++i) {
            const QLineF line(points.at(i - 1), points.at(i));
            for (int k = 0; k <= 4; ++k) {
                const QPointF p = line.pointAt(k / 4.0);
                if (!inkNear(int(p.x() * kColumns), int(p.y() * kRows)))
                    return false;
            }
        }
        return true;
    }

    // Cells inked on one board and not near ink on the other, outside the
    // rows the programs' own notices and bars may cover and the loose areas
    // (board fractions).
    QString differences(const BoardInk &other, const QList<QRectF> &loose) const
    {
        QStringList out;
        for (int row = 2; row < kRows - 2; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const QPointF centre((column + 0.5) / kColumns, (row + 0.5) / kRows);
                if (std::any_of(loose.cbegin(), loose.cend(), [&](const QRectF &r) { return r.contains(centre); }))
                    continue;
                if (ink(column, row) && !other.inkNear(column, row))
                    out << QStringLiteral("(%1,%2) only on the first").arg(column).arg(row);
                if (other.ink(column, row) && !inkNear(column, row))
                    out << QStringLiteral("(%1,%2) only on the second").arg(column).arg(row);
            }
        }
        return out.join(QLatin1String(", "));
    }

private:
    static bool near(QRgb c, const QColor &k, int tolerance)
    {
        return qAbs(qRed(c) - k.red()) <= tolerance && qAbs(qGreen(c) - k.green()) <= tolerance
            && qAbs(qBlue(c) - k.blue()) <= tolerance;
    }
    // Off the line from the page's colour to white, by more than scaling blurs.
    bool isInk(QRgb c) const
    {
        const double dr = 255 - m_page.red(), dg = 255 - m_page.green(), db = 255 - m_page.blue();
        const double len2 = dr * dr + dg * dg + db * db;
        const double pr = qRed(c) - m_page.red(), pg = qGreen(c) - m_page.green(), pb = qBlue(c) - m_page.blue();
        const double t = len2 > 0 ? qBound(0.0, (pr * dr + pg * dg + pb * db) / len2, 1.0) : 0.0;
        const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
        return er * er + eg * eg + eb * eb > 60.0 * 60.0;
    }
    bool ink(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < kColumns && row < kRows && m_cells.at(row * kColumns + column);
    }
    bool inkNear(int column, int row) const
    {
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
                if (ink(column + dc, row + dr))
                    return true;
        return false;
    }

    QColor m_page;
    QVector<int> m_cells;
    double m_pageShare = 0;
    bool m_valid = false;
};

// Where the ends of the student's drag from 0.25 to 0.75 may differ between
// the boards: the one that drew it shows the whole drag, one that receives it
// draws from the middle of its first step to the middle of its last, and
// under load a drag comes in a few long steps. The middle must agree.
const QList<QRectF> kDragEnds{QRectF(0.2, 0.4, 0.15, 0.2), QRectF(0.65, 0.4, 0.15, 0.2)};

// A straight stroke in board fractions, as the teacher's trail text carries it.
QList<QPointF> line(double x1, double y1, double x2, double y2)
{
    QList<QPointF> points;
    for (int i = 0; i <= 20; ++i)
        points.append(QPointF(x1 + (x2 - x1) * i / 20, y1 + (y2 - y1) * i / 20));
    return points;
}
} // namespace

class TestOneToOne : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lessonWithDrops();

private:
    struct Expected
    {
        int page = 0;
        QList<QList<QPointF>> strokes;
        QList<QRectF> loose;
    };

    QRect studentBoard() const
    {
        return QRect(m_studentLayout.midWidthX, m_studentLayout.midHeightY, m_studentLayout.midWidth, m_studentLayout.midHeight);
    }
    QRect observerBoard() const
    {
        return QRect(m_observerLayout.midWidthX - 15 * kObserverWidth / 1440, m_observerLayout.midHeightY,
                     m_observerLayout.midWidth, m_observerLayout.midHeight);
    }
    // A card of w x h design units, centred on the observer's window.
    static QRect observerCard(int w, int h)
    {
        const int cw = w * kObserverWidth / 1440, ch = h * (kObserverHeight + 1) / 900;
        return QRect(kObserverWidth / 2 - cw / 2, (kObserverHeight + 1) / 2 - ch / 2, cw, ch);
    }
    QPoint studentPoint(const QPointF &f) const
    {
        const QRect b = studentBoard();
        return QPoint(b.x() + int(f.x() * b.width()), b.y() + int(f.y() * b.height()));
    }
    // Both boards show the page with every expected stroke and no ink the
    // other lacks; on a time-out both last screenshots are kept and named.
    bool agree(const QString &stage, const Expected &expected, int timeoutMs = 30000);
    bool teacher(const QString &json) { return m_room->pushAs(QString::fromLatin1(kTeacher), json); }
    bool turnTo(int page)
    {
        // The frame counts pages from 1.
        return teacher(OneToOneRoomStub::object(QStringLiteral("page"), QStringLiteral("goto"),
                                                {{QStringLiteral("page"), QString::number(page + 1)}}));
    }
    bool draw(const QList<QPointF> &stroke) { return teacher(OneToOneLessonScript::trailText(stroke)); }
    // The participant's link closes under it, the room turns the first
    // reconnect away; the second entry is let in and its history asked for.
    bool dropAndCount(const QString &userId, int *entriesBefore, int *syncsBefore);
    bool backIn(const QString &userId, int entriesBefore, int syncsBefore);

    ScreenLayout m_studentLayout;
    ScreenLayout m_observerLayout;
    QString m_shots;
    std::unique_ptr<OneToOneRoomStub> m_room;
    std::unique_ptr<GroupdeskRun> m_student;
    std::unique_ptr<SitinroomRun> m_observer;
    std::unique_ptr<OneToOneLessonScript> m_script;
};

void TestOneToOne::init()
{
    m_studentLayout = ScreenLayout::compute(kStudentWidth, kStudentHeight);
    m_observerLayout = ScreenLayout::compute(kObserverWidth, kObserverHeight);
    m_shots = QStringLiteral(LUMO_BIN_DIR "/../testshots/suite_onetoone");
    QDir().mkpath(m_shots);
    m_room = std::make_unique<OneToOneRoomStub>();
    m_room->setRoomMode(true);
    QVERIFY(m_room->start());

    m_student = std::make_unique<GroupdeskRun>(QString::fromLatin1(kStudent));
    GroupdeskRun &s = *m_student;
    s.programName = QStringLiteral("duopupil");
    s.launchFileName = QStringLiteral("stutemp.ini");
    s.layout.width = kStudentWidth;
    s.layout.height = kStudentHeight;
    s.shotsFolder = m_shots + QStringLiteral("/duopupil");
    QDir().mkpath(s.shotsFolder);
    QVERIFY(s.platform.start());
    s.platform.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"result":"success","data":[]})");
    s.platform.setJson(QStringLiteral("/v2.4/getDynamicKey"), R"({"result":"success","data":{"channelKey":"e2e-channel-key"}})");
    s.platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success"})");
    s.platform.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[{"ip":"127.0.0.1"}]})");
    s.settings.insert(QStringLiteral("OneToOne/longLinkPort"), QString::number(m_room->port()));

    const OneToOneLessonScript::People people{QString::fromLatin1(kLesson), QString::fromLatin1(kTeacher),
                                              QString::fromLatin1(kStudent), QString::fromLatin1(kObserver)};
    // The teacher's courseware pages come from the student's platform stub.
    m_script = std::make_unique<OneToOneLessonScript>(m_room.get(), &s.platform, people);
    QVERIFY(s.writeLaunch(DuopupilLaunch::text(people.lessonId, people.teacherId, people.studentId,
                                               QString::fromLatin1(GroupdeskRun::kToken))));
    QVERIFY(s.startDisplay());

    m_observer = std::make_unique<SitinroomRun>();
    m_observer->shotsFolder = m_shots + QStringLiteral("/sitinroom");
    QDir().mkpath(m_observer->shotsFolder);
    QVERIFY(m_observer->prepare(m_room->port(), people));
    QVERIFY(m_observer->startDisplay(kObserverWidth, kObserverHeight));
}

void TestOneToOne::cleanup()
{
    for (QProcess *p : {&m_student->program(), &m_observer->program()}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    for (qint64 pid : m_observer->serverPids())
        ::kill(pid_t(pid), SIGTERM);
    m_student.reset();
    m_observer.reset();
    m_script.reset();
    m_room.reset();
}

bool TestOneToOne::agree(const QString &stage, const Expected &expected, int timeoutMs)
{
    const QColor page = OneToOneLessonScript::pageColor(expected.page);
    QElapsedTimer t;
    t.start();
    QImage studentShot, observerShot;
    QString why;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        studentShot = m_student->screenshot();
        observerShot = m_observer->screenshot();
        const BoardInk a(studentShot, studentBoard(), page);
        const BoardInk b(observerShot, observerBoard(), page);
        why.clear();
        if (!a.showsPage() || !b.showsPage())
            why = QStringLiteral("page %1 shown: student %2, observer %3")
                      .arg(expected.page)
                      .arg(a.showsPage())
                      .arg(b.showsPage());
        for (int i = 0; why.isEmpty() && i < expected.strokes.size(); ++i) {
            if (!a.hasStroke(expected.strokes.at(i)) || !b.hasStroke(expected.strokes.at(i)))
                why = QStringLiteral("stroke %1: on the student's board %2, on the observer's %3")
                          .arg(i)
                          .arg(a.hasStroke(expected.strokes.at(i)))
                          .arg(b.hasStroke(expected.strokes.at(i)));
        }
        if (why.isEmpty()) {
            const QString d = a.differences(b, expected.loose);
            if (d.isEmpty())
                return true;
            why = QStringLiteral("the boards differ (student first): ") + d;
        }
        QTest::qWait(200);
    } while (t.elapsed() < timeoutMs);
    const QString name = m_shots + QLatin1Char('/') + stage;
    studentShot.save(name + QStringLiteral("-duopupil.png"));
    observerShot.save(name + QStringLiteral("-sitinroom.png"));
    qWarning().noquote() << "agree" << stage << why << "; screenshots" << name + QStringLiteral("-duopupil.png")
                         << name + QStringLiteral("-sitinroom.png");
    return false;
}

bool TestOneToOne::dropAndCount(const QString &userId, int *entriesBefore, int *syncsBefore)
{
    *entriesBefore = m_room->entries(userId);
    *syncsBefore = m_room->frames(QStringLiteral("synchronize")).size();
    return m_room->dropParticipant(userId, true);
}

bool TestOneToOne::backIn(const QString &userId, int entriesBefore, int syncsBefore)
{
    return ProgramRun::spinUntil([&] { return m_room->entries(userId) >= entriesBefore + 2; }, 40000)
        && ProgramRun::spinUntil([&] { return m_room->frames(QStringLiteral("synchronize")).size() > syncsBefore; }, 20000);
}

void TestOneToOne::lessonWithDrops()
{
    GroupdeskRun &s = *m_student;
    SitinroomRun &o = *m_observer;
    const QString student = QString::fromLatin1(kStudent);
    const QString observer = QString::fromLatin1(kObserver);
    QVERIFY2(s.startProgram(), qPrintable(s.output()));
    QVERIFY2(o.startProgram(), qPrintable(o.output()));
    QVERIFY2(ProgramRun::spinUntil([&] { return m_room->entries(student) > 0 && m_room->entries(observer) > 0
                                                  && m_room->frames(QStringLiteral("onlineState")).size() >= 2; },
                                   40000),
             qPrintable(s.output() + o.output()));

    // The history: the courseware's first page with the teacher's zigzag.
    Expected now{0, {OneToOneLessonScript::historyStroke()}};
    QVERIFY(agree(QStringLiteral("1-history"), now));

    QVERIFY(m_script->play(QStringLiteral("startClass")));
    QVERIFY(turnTo(2));
    now = Expected{2, {OneToOneLessonScript::liveStroke()}};
    QVERIFY(draw(now.strokes.last()));
    QVERIFY(agree(QStringLiteral("2-teacherDraws"), now));

    // The brush for the student: its drag reaches the room and the observer's board.
    QVERIFY(m_script->play(QStringLiteral("studentBrush")));
    QTest::qWait(300);
    // The pen, its panel opened and closed again: the panel lies over the board.
    QVERIFY(s.click(QPoint(58, 131)));
    QTest::qWait(300);
    QVERIFY(s.click(QPoint(58, 131)));
    QTest::qWait(300);
    const int trailsBefore = m_room->frames(QStringLiteral("trail")).size();
    QVERIFY(s.drag(studentPoint(QPointF(0.25, 0.5)), studentPoint(QPointF(0.75, 0.5))));
    QVERIFY2(ProgramRun::spinUntil([&] { return m_room->frames(QStringLiteral("trail")).size() > trailsBefore; }, 20000),
             qPrintable(s.output()));
    now.strokes.append(line(0.3, 0.5, 0.7, 0.5));
    now.loose = kDragEnds;
    QVERIFY(agree(QStringLiteral("3-studentDraws"), now));

    // The student's link drops while the teacher draws and turns a page.
    int entries = 0, syncs = 0;
    QVERIFY(dropAndCount(student, &entries, &syncs));
    const QList<QPointF> whileAway = line(0.2, 0.75, 0.8, 0.75);
    QVERIFY(draw(whileAway));
    QVERIFY(turnTo(0));
    const QList<QPointF> onFirst = line(0.2, 0.3, 0.8, 0.3);
    QVERIFY(draw(onFirst));
    QVERIFY2(backIn(student, entries, syncs), qPrintable(s.output().right(3000)));
    // The class start cleared the pages the history had drawn on.
    now = Expected{0, {onFirst}};
    QVERIFY(agree(QStringLiteral("4-studentBack"), now));

    // The observer's link drops likewise.
    QVERIFY(dropAndCount(observer, &entries, &syncs));
    QVERIFY(turnTo(2));
    const QList<QPointF> lower = line(0.2, 0.85, 0.8, 0.85);
    QVERIFY(draw(lower));
    QVERIFY2(backIn(observer, entries, syncs), qPrintable(o.output().right(3000)));
    now = Expected{2, {OneToOneLessonScript::liveStroke(), line(0.3, 0.5, 0.7, 0.5), whileAway, lower}, kDragEnds};
    QVERIFY(agree(QStringLiteral("5-observerBack"), now));

    // The teacher's link drops: the room reports the teacher gone, then back;
    // the teacher turns back a page and draws on.
    QVERIFY(m_room->pushServer(OneToOneRoomStub::object(QStringLiteral("server"), QStringLiteral("exitRoom"),
                                                        {{QStringLiteral("userId"), QString::fromLatin1(kTeacher)}})));
    // The observer is told with a card to confirm.
    QVERIFY(o.waitScreen(QStringLiteral("teacherLeft"), [this](const QImage &shot) {
        const QRect c = observerCard(240, 137);
        return Screen::share(shot, c.adjusted(8, 8, -8, -c.height() / 2), Screen::white) > 0.6
            && Screen::count(shot, c.adjusted(0, c.height() / 2, 0, 0), Screen::orange) > 200;
    }));
    QVERIFY(o.click(observerCard(240, 137).topLeft() + QPoint(120 * kObserverWidth / 1440, 104 * (kObserverHeight + 1) / 900)));
    QVERIFY(m_room->pushServer(OneToOneRoomStub::object(QStringLiteral("server"), QStringLiteral("enterRoom"),
                                                        {{QStringLiteral("userId"), QString::fromLatin1(kTeacher)}})));
    QVERIFY(turnTo(0));
    const QList<QPointF> afterReturn = line(0.2, 0.6, 0.8, 0.6);
    QVERIFY(draw(afterReturn));
    now = Expected{0, {onFirst, afterReturn}};
    QVERIFY(agree(QStringLiteral("6-teacherBack"), now));

    // Both stayed in the lesson through it.
    QCOMPARE(s.program().state(), QProcess::Running);
    QCOMPARE(o.program().state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestOneToOne)

#include "tst_onetoone.moc"
