#pragma once
#include <QString>
#include <QStringList>

namespace onetoone_sitin {

// The grading rules of the line-quality component, the same in every
// classroom that watches its server lines. Texts are those of the ping
// worker: "lost" the lost replies, "delay" the average in ms, "<lost>(100%)"
// when nothing answered, ("1", "-1") without usable output.
class LineGrade
{
public:
    // A decimal text as an integer; 0 when it is no number.
    static int number(const QString &text);

    // Status of the line in use for the network picture: 0 no network,
    // 1 poor, 2 fair, 3 good. False when the delay gives no status (1000 ms
    // and more, negative numbers other than -1).
    struct Status
    {
        int status = 0;
        int value = 0;
    };
    static bool statusOf(const QString &delay, Status *status);

    // The grade of one line: "优" (1), "良" (2) or "差" (3).
    static QString gradeText(const QString &lost, const QString &delay);
    static QString gradeNumber(const QString &lost, const QString &delay);

    // Whether a result of the line in use is reported, given the last
    // reported values (-100 before the first report).
    static bool reportsDelay(int lastLost, int lastDelay, int lost, int delay);
    // The report text {"domain":"system","command":"currentDelay","content":
    // {"delay","lost","serverIp"}}, values escaped, key order kept.
    static QString currentDelayText(const QString &address, const QString &lost, const QString &delay);

    // "线路一:" ... "线路三十:"; past the thirtieth the numerals go on ("线路三十一:").
    static QStringList lineLabels();
    static QString lineLabel(int index);
};

} // namespace onetoone_sitin
