#pragma once
// One small-group lesson taught by the built grouplead to a groupdesk student
// and watched by a sitinmini observer, each on its own X screen, all in one
// room of the classroom-server stand-in (room mode: it relays class messages,
// keeps them as the room's history and reports who is linked). The teacher
// acts through its window; every stage is checked on all three screens.
#include "BoardPicture.h"
#include "SitinminiRun.h"
#include "TeacherRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMap>

#include <limits>

class SmallGroupLesson
{
public:
    enum Who { Teacher, Student, Observer };
    static constexpr const char *kObserverId = "30001";

    // The room and the courseware's pictures are the student run's stubs.
    GroupdeskRun student;
    GroupdeskRun teacher;
    GroupdeskRun observer{QString::fromLatin1(kObserverId)};
    ClassroomRoomStub &room = student.room;

    SmallGroupLesson()
    {
        for (Who who : {Teacher, Student, Observer})
            runOf(who).consoleName = nameOf(who);
    }
    // The programs end before the room goes; what the room heard stays beside the screenshots.
    ~SmallGroupLesson()
    {
        observer.finish();
        teacher.finish();
        student.finish();
        QFile heard(student.shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                    + QStringLiteral("-room.txt"));
        if (heard.open(QIODevice::WriteOnly))
            for (const ClassroomRoomStub::Message &m : room.messages())
                heard.write(QByteArray::number(m.arrivalMs) + ' ' + m.text + '\n');
    }

    QString idOf(Who who) const
    {
        return who == Teacher ? student.people.teacherId
                              : who == Student ? student.people.studentId : QString::fromLatin1(kObserverId);
    }
    GroupdeskRun &runOf(Who who) { return who == Teacher ? teacher : who == Student ? student : observer; }
    static QString nameOf(Who who)
    {
        return who == Teacher ? QStringLiteral("teacher") : who == Student ? QStringLiteral("student")
                                                                           : QStringLiteral("observer");
    }

    QRect boardOf(Who who) const
    {
        if (who == Teacher)
            return TeacherRun::Window::kBoard;
        if (who == Student)
            return student.layout.board();
        return QRect(108, 108, 1536, 864);
    }

    // ---- the lesson's people enter ----

    bool startRoom()
    {
        room.setRoomMode(true);
        room.setKeepHistory(true);
        room.setReportPresence(true, {idOf(Teacher), idOf(Student)});
        if (!student.startStubs())
            return false;
        // Nobody has begun the class: the student's entry asks the teacher to.
        room.setHistoryBody(R"({"code":0,"data":{"msgs":[],"isHavingClass":false,"isAlreadyClass":false}})");
        return true;
    }

    bool startTeacher()
    {
        if (!TeacherRun::prepare(teacher, TeacherRun::launchText(student.people, room.port(), room.historyPort())))
            return false;
        // The room's cloud disk: one courseware, the pictures the room serves.
        teacher.platform.setJson(QStringLiteral("/marketing/app/api/t/cloud/disk/room"),
                                 R"({"data":[{"fileId":"cw-1","fileName":"lesson.pdf"}]})");
        teacher.platform.setJson(
            QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail"),
            QJsonDocument(QJsonObject{{"data", QJsonObject{{"suffix", "pdf"},
                                                           {"name", "lesson"},
                                                           {"images", QJsonArray::fromStringList(student.script.pageUrls())}}}})
                .toJson(QJsonDocument::Compact));
        return teacher.startDisplay() && teacher.startProgram() && entered(Teacher, 1)
            && teacher.waitScreen(QStringLiteral("teacher-in"), [](const QImage &s) {
                   return Screen::share(s, TeacherRun::Window::kStripPatch, Screen::light) > 0.9;
               }, 20000);
    }

    bool startStudent()
    {
        return student.writeLaunch(student.launchText()) && student.startDisplay() && student.startProgram()
            && entered(Student, 1);
    }

    bool startObserver()
    {
        sitinmini_run::prepare(observer);
        observer.settings.insert(QStringLiteral("SitIn/historyPort"), QString::number(room.historyPort()));
        if (!observer.platform.start())
            return false;
        observer.platform.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"),
                                  R"({"result":"success","code":0,"data":[]})");
        observer.platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success","data":{}})");
        return observer.writeLaunch(sitinmini_run::launchText(student, idOf(Observer))) && observer.startDisplay()
            && observer.startProgram() && entered(Observer, 1);
    }

    // The room echoed `times` entries of who.
    bool entered(Who who, int times, int timeoutMs = 30000)
    {
        return GroupdeskRun::spinUntil([&] { return room.entriesOf(idOf(who)) >= times; }, timeoutMs);
    }

    // ---- the teacher's window ----

    int fromUser(Who who, const QString &cmd) const
    {
        int n = 0;
        for (const ClassroomRoomStub::Message &m : room.messages(cmd))
            n += m.object.value(QStringLiteral("uid")).toString() == idOf(who) ? 1 : 0;
        return n;
    }
    // Clicks, then waits for one more cmd of who at the room; a program whose
    // link is down only acts (what it sends waits for the link).
    bool sends(Who who, const QString &cmd, const std::function<bool()> &act, int timeoutMs = 15000)
    {
        const int before = fromUser(who, cmd);
        if (!act())
            return false;
        return m_unlinked.contains(who)
            || GroupdeskRun::spinUntil([&] { return fromUser(who, cmd) > before; }, timeoutMs);
    }

    // The room closes the link of who and keeps it out: each entry is answered
    // by closing the link again, as a bad line would, until comeBack(). The
    // observer, whose class never counts as started, gives up the lesson
    // after its servers' rounds of losses (two switches of three): it is kept
    // out for a few entries only, and may be back before the teacher is done.
    bool drop(Who who)
    {
        const QString id = idOf(who);
        m_entriesAtDrop = room.entriesOf(id);
        room.refuseEntriesOf(id, who == Observer ? kObserverRefusals : std::numeric_limits<int>::max());
        m_unlinked.append(who);
        return room.dropUser(id)
            && GroupdeskRun::spinUntil([&] { return !room.usersInRoom().contains(id); }, 5000);
    }
    // The line holds again: the next entry is still refused, the one after it let in.
    bool comeBack(Who who, QString *why)
    {
        const QString id = idOf(who);
        if (room.entriesOf(id) > m_entriesAtDrop) {
            if (room.refusedEntriesOf(id) < 1) {
                *why = nameOf(who) + QStringLiteral(" came back without a refusal");
                return false;
            }
            m_unlinked.removeAll(who);
            return true;
        }
        const int refused = room.refusedEntriesOf(id), entries = room.entriesOf(id);
        room.refuseEntriesOf(id, 1);
        if (!GroupdeskRun::spinUntil([&] { return room.refusedEntriesOf(id) > refused; }, 30000)) {
            *why = nameOf(who) + QStringLiteral(" never came back");
            return false;
        }
        if (!GroupdeskRun::spinUntil([&] { return room.entriesOf(id) > entries; }, 60000)) {
            *why = nameOf(who) + QStringLiteral(" was refused and never entered again");
            return false;
        }
        m_unlinked.removeAll(who);
        return true;
    }

    // The start question "确认"; its "startClass" resets every board to a blank page.
    bool startClass()
    {
        using namespace TeacherRun::Window;
        if (!teacher.waitScreen(QStringLiteral("start-question"), [](const QImage &s) {
                return Screen::share(s, kStripPatch, Screen::grey) > 0.9;
            }))
            return false;
        return sends(Teacher, QStringLiteral("startClass"), [this] { return teacher.click(kConfirmStart); });
    }

    // A teacher back in a running class is asked whether to go on: "继续上课"
    // starts it again, which changes nothing on the boards.
    bool teacherContinues()
    {
        using namespace TeacherRun::Window;
        if (!teacher.waitScreen(QStringLiteral("continue-question"), [](const QImage &s) {
                return Screen::share(s, kStripPatch, Screen::grey) > 0.9;
            }))
            return false;
        return sends(Teacher, QStringLiteral("startClass"), [this] { return teacher.click(kContinueClass); });
    }

    // The first courseware of the cloud disk: its first picture shows (engine page 1).
    bool showCourseware()
    {
        using namespace TeacherRun::Window;
        if (!teacher.click(toolKey(4)) || !teacher.waitScreen(QStringLiteral("cloud-disk"), [](const QImage &s) {
                return Screen::count(s, kDiskTitle, Screen::dark) > 20;
            }))
            return false;
        if (!sends(Teacher, QStringLiteral("doc"), [this] { return teacher.click(kFirstDiskEntry); }))
            return false;
        m_page = 1;
        return true;
    }

    // A red line across the teacher's board (board fractions); the pen panel is closed again.
    bool teacherDraws(const QLineF &line)
    {
        using namespace TeacherRun::Window;
        if (!teacher.click(toolKey(1)) || (!m_redPen && !teacher.click(kRedPen)))
            return false;
        m_redPen = true;
        const int before = fromUser(Teacher, QStringLiteral("trail"));
        if (!sends(Teacher, QStringLiteral("trail"),
                   [&] { return teacher.drag(boardPoint(line.p1()), boardPoint(line.p2())); }))
            return false;
        keepStroke(Teacher, before, line);
        return teacher.click(toolKey(0));
    }

    bool teacherTurnsPage()
    {
        if (!sends(Teacher, QStringLiteral("page"), [this] { return teacher.click(TeacherRun::Window::kNextPage); }))
            return false;
        ++m_page;
        return true;
    }

    // The roster's right for the student; the roster closes again.
    bool teacherGrantsBrush()
    {
        using namespace TeacherRun::Window;
        return teacher.click(toolKey(6))
            && sends(Teacher, QStringLiteral("auth"), [this] { return teacher.click(kRosterAuth); })
            && teacher.click(toolKey(0));
    }

    // The student's pen, then a line across its board.
    bool studentDraws(const QLineF &line)
    {
        const QRect b = boardOf(Student);
        auto at = [&b](const QPointF &f) { return QPoint(b.x() + int(f.x() * b.width()), b.y() + int(f.y() * b.height())); };
        // The tool column right of the board: the pen is its third key.
        const QPoint pen(student.layout.width - 25, int(student.layout.height * 0.455));
        if (!student.click(pen))
            return false;
        const int before = fromUser(Student, QStringLiteral("trail"));
        if (!sends(Student, QStringLiteral("trail"), [&] { return student.drag(at(line.p1()), at(line.p2())); })) {
            student.waitScreen(QStringLiteral("student-drew-nothing"), [](const QImage &) { return true; }, 0);
            return false;
        }
        keepStroke(Student, before, line);
        return true;
    }

    // ---- what the boards show ----

    // What a board should show: the teacher's page (engine page n shows picture
    // n - 1, page 0 is blank) and the strokes drawn on it.
    // A board draws a received stroke as the curve through its points, from
    // the middle of its first step to the middle of its last: of a drag whose
    // moves came few and far apart (a busy machine) the ends are short of the
    // drawer's own line. Every board shows each chunk's middle part (`drawn`);
    // the ends (`ends`) may show or not.
    void keepStroke(Who who, int before, const QLineF &line)
    {
        m_strokes[m_page].append(line);
        int seen = 0;
        for (const ClassroomRoomStub::Message &m : room.messages(QStringLiteral("trail"))) {
            if (m.object.value(QStringLiteral("uid")).toString() != idOf(who) || seen++ < before)
                continue;
            const QJsonArray pts = m.object.value(QStringLiteral("content")).toObject().value(QStringLiteral("pts")).toArray();
            QVector<QPointF> points;
            for (int i = 0; i + 1 < pts.size(); i += 2)
                points.append(QPointF(pts.at(i).toDouble() / 1e6, pts.at(i + 1).toDouble() / 1e6));
            if (points.size() < 3)
                continue;
            const QPointF from = (points.at(0) + points.at(1)) / 2, to = (points.at(points.size() - 2) + points.last()) / 2;
            m_drawn[m_page].append(QLineF(from, to));
            m_ends[m_page] << QLineF(points.first(), from) << QLineF(to, points.last());
        }
    }

    struct Shown
    {
        int page = 0;
        QList<QLineF> strokes;
        QList<QLineF> drawn;
        QList<QLineF> ends;
        QColor colour() const { return page == 0 ? QColor(Qt::white) : LessonScript::pageColor(page - 1); }
    };
    Shown shown() const { return Shown{m_page, m_strokes.value(m_page), m_drawn.value(m_page), m_ends.value(m_page)}; }

    // Waits until the board of who shows that, with nothing else drawn on it.
    bool boardShows(Who who, const Shown &expected, const QString &stage, BoardPicture *seen, QString *why)
    {
        GroupdeskRun &run = runOf(who);
        const QRect board = boardOf(who);
        QString last;
        const bool ok = run.waitScreen(stage + QLatin1Char('-') + nameOf(who), [&](const QImage &s) {
            const BoardPicture picture(s, board);
            *seen = picture;
            if (!picture.showsPage(expected.colour())) {
                last = QStringLiteral("page %1, not %2").arg(picture.page().name(), expected.colour().name());
                return false;
            }
            for (const QLineF &line : expected.drawn)
                if (!picture.hasStroke(line, &last))
                    return false;
            // Tips and prompts over the board come and go; a stroke that is not the lesson's stays.
            const QStringList away = picture.inkAway(expected.strokes);
            if (away.size() > 2) {
                last = QStringLiteral("ink off the lesson's strokes at ") + away.mid(0, 8).join(QLatin1Char(' '));
                return false;
            }
            return true;
        }, 20000);
        if (!ok && why)
            *why = QStringLiteral("%1's board: %2 (%3)").arg(nameOf(who), last, shotPath(who, stage));
        return ok;
    }

    // Each board of `who` shows the lesson as it is now, and they agree with each other.
    bool boardsAgree(const QString &stage, const QList<Who> &who, QString *why) { return boardsShow(stage, who, shown(), why); }

    bool boardsShow(const QString &stage, const QList<Who> &who, const Shown &expected, QString *why)
    {
        QList<BoardPicture> pictures;
        for (Who w : who) {
            BoardPicture seen;
            if (!boardShows(w, expected, stage, &seen, why))
                return false;
            pictures.append(seen);
        }
        for (int i = 1; i < pictures.size(); ++i) {
            QString difference;
            if (!pictures.first().agreesWith(pictures.at(i), &difference, 2, expected.ends)) {
                if (why)
                    *why = QStringLiteral("%1 and %2 differ: %3 (%4, %5)")
                               .arg(nameOf(who.first()), nameOf(who.at(i)), difference, shotPath(who.first(), stage),
                                    shotPath(who.at(i), stage));
                return false;
            }
        }
        return true;
    }

    // ---- who the screens show ----

    // The tiles of the teacher's strip, left to right (the teacher's own first).
    static QList<QRect> teacherTiles(const QImage &s)
    {
        QList<QRect> tiles;
        const int y = 100;
        int start = -1;
        for (int x = 0; x <= s.width(); ++x) {
            const bool tile = x < s.width() && !Screen::light(s.pixel(x, y));
            if (tile && start < 0)
                start = x;
            if (!tile && start >= 0) {
                if (x - start > 150)
                    tiles.append(QRect(start, 45, x - start, 110));
                start = -1;
            }
        }
        return tiles;
    }
    // A tile of someone away shows the dark placeholder with its grey figure.
    static bool tileAway(const QImage &s, const QRect &tile)
    {
        return Screen::share(s, tile, Screen::near(QColor(0x2a, 0x2e, 0x33), 6)) > 0.3
            && Screen::count(s, tile, Screen::near(QColor(0x56, 0x5d, 0x66), 6)) > 200;
    }

    // The teacher's strip shows the student once, beside the teacher, present or away.
    bool teacherShowsStudent(bool present, const QString &stage, QString *why)
    {
        QString last;
        const bool ok = teacher.waitScreen(stage + QStringLiteral("-strip-teacher"), [&](const QImage &s) {
            const QList<QRect> tiles = teacherTiles(s);
            if (tiles.size() != 2) {
                last = QStringLiteral("%1 tiles in the strip").arg(tiles.size());
                return false;
            }
            if (tileAway(s, tiles.at(1)) == present) {
                last = present ? QStringLiteral("the student shows as away") : QStringLiteral("the student shows as present");
                return false;
            }
            return true;
        });
        if (!ok && why)
            *why = QStringLiteral("teacher's strip: %1 (%2)").arg(last, shotPath(Teacher, stage + QStringLiteral("-strip")));
        return ok;
    }

    // The teacher's roster "花名册": one row for the student, its rights in
    // colour while the student is in the room, grey while away.
    bool teacherRosterShowsStudent(bool present, const QString &stage, QString *why)
    {
        using namespace TeacherRun::Window;
        const QRect emptyBelow(700, 760, 500, 80), row(780, 640, 480, 30);
        const auto green = [](QRgb c) { return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 20; };
        QString last;
        const bool ok = teacher.click(toolKey(6))
            && teacher.waitScreen(stage + QStringLiteral("-roster-teacher"), [&](const QImage &s) {
                   if (Screen::share(s, emptyBelow, Screen::white) < 0.95) {
                       last = QStringLiteral("no roster, or more than one row");
                       return false;
                   }
                   if ((Screen::count(s, row, green) > 50) != present) {
                       last = present ? QStringLiteral("the student shows as away") : QStringLiteral("the student shows as present");
                       return false;
                   }
                   return true;
               });
        teacher.click(toolKey(0));
        if (!ok && why)
            *why = QStringLiteral("teacher's roster: %1 (%2)").arg(last, shotPath(Teacher, stage + QStringLiteral("-roster")));
        return ok;
    }

    // The observer's roster beside its board: a green dot for who is in the room.
    bool observerShows(Who who, bool present, const QString &stage, QString *why)
    {
        const QRect dot(1660, who == Teacher ? 54 : 80, 18, 18);
        const auto green = Screen::near(QColor(0x55, 0xae, 0x24), 30);
        const bool ok = observer.waitScreen(stage + QStringLiteral("-roster-observer"), [&](const QImage &s) {
            return (Screen::count(s, dot, green) > 20) == present;
        });
        if (!ok && why)
            *why = QStringLiteral("observer's roster shows the %1 %2 (%3)")
                       .arg(nameOf(who), present ? QStringLiteral("away") : QStringLiteral("present"),
                            shotPath(Observer, stage + QStringLiteral("-roster")));
        return ok;
    }

    // Everybody linked shows the others as they are: who is away shows as away.
    bool peopleShown(const QString &stage, QString *why)
    {
        const bool studentIn = !m_unlinked.contains(Student), teacherIn = !m_unlinked.contains(Teacher);
        if (teacherIn && (!teacherShowsStudent(studentIn, stage, why) || !teacherRosterShowsStudent(studentIn, stage, why)))
            return false;
        if (m_unlinked.contains(Observer))
            return true;
        return observerShows(Teacher, teacherIn, stage, why) && observerShows(Student, studentIn, stage, why);
    }

    QString shotPath(Who who, const QString &stage)
    {
        GroupdeskRun &run = runOf(who);
        return run.shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
            + stage + QLatin1Char('-') + nameOf(who) + QStringLiteral(".png");
    }

private:
    int m_page = 0;
    QMap<int, QList<QLineF>> m_strokes;
    QMap<int, QList<QLineF>> m_drawn;
    QMap<int, QList<QLineF>> m_ends;
    bool m_redPen = false;
    QList<Who> m_unlinked;
    int m_entriesAtDrop = 0;
    static constexpr int kObserverRefusals = 4;
};
