#pragma once
// A lesson of 90 minutes compressed: 40 courseware pages, 5,400 strokes of
// the teacher (135 a page, one each lesson second), the link dropped every
// 10 lesson minutes. Every stroke is the same in each program's own wire
// form: the small-group compact message, the one-to-one text frame, the
// player's record and the previewer's recorded line.
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace long_lesson {

constexpr int kPages = 40;
constexpr int kStrokes = 5400;
constexpr int kPerPage = kStrokes / kPages;
constexpr qint64 kStrokeMs = 1000;
// Ten lesson minutes of strokes.
constexpr int kDropEvery = 600;
constexpr int kPoints = 24;
// Strokes the teacher draws while a listener's link is down: its history brings them.
constexpr int kWhileDown = 3;

const QString kTeacher = QStringLiteral("501");
const QString kStudent = QStringLiteral("8001");
const QString kObserver = QStringLiteral("900101");
const QString kLesson = QStringLiteral("7001");
const QString kDock = QStringLiteral("L90");

inline int pageOf(int stroke) { return stroke / kPerPage; }
inline int firstOf(int page) { return page * kPerPage; }
inline bool dropsBefore(int stroke) { return stroke > 0 && stroke % kDropEvery == 0; }
inline qint64 lessonMs(int stroke) { return stroke * kStrokeMs; }

// Board fractions of the stroke: a walk of its own across the page.
QVector<QPointF> points(int stroke);

// The courseware page's address under base; the page an address names, -1 for none.
QString pageUrl(const QString &base, int page);
QStringList pageUrls(const QString &base);
int pageOfUrl(const QString &url);

// Small-group compact messages of the teacher (numbered sn; ts 0 leaves it out).
// The engines put a blank page before the courseware: page k is index k + 1.
QByteArray compactStartClass(qint64 sn, qint64 ts = 0);
QByteArray compactDoc(const QStringList &urls, qint64 sn, qint64 ts = 0);
QByteArray compactPage(int page, qint64 sn, qint64 ts = 0);
QByteArray compactTrail(int stroke, qint64 sn, qint64 ts = 0);
// A record file's segment start: the lesson's audio part num.
QByteArray compactStart(int num, qint64 ts);

// One-to-one objects (without the frame's number and header).
QString frameStartClass();
QString frameCourseware(const QStringList &urls);
QString frameGoto(int page);
QString frameTrail(int stroke);

} // namespace long_lesson
