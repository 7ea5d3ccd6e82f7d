/*
 * Reads a ping run's output into a delay and a lost count. fromOutput() picks the parser: iputils
 * text is matched by its wording, other text by the position of its "=" signs. Both parsers return
 * a report with valid false when they find no statistics. When nothing answered, delay holds a
 * lost count with its percentage instead of a time, so check answered before treating it as a
 * number.
 */
#include "PingReport.h"

#include <QRegularExpression>
#include <QStringList>

PingReport PingReport::fromOutput(const QString &output)
{
    // Tested before the "PING " prefix, because complete iputils output starts with that prefix
    // too.
    if (output.contains(QLatin1String("packets transmitted")))
        return fromIputils(output);
    // iputils without its statistics (killed, cut short): nothing to read.
    if (output.startsWith(QLatin1String("PING ")))
        return PingReport();
    return fromStatisticsBlock(output);
}

PingReport PingReport::fromIputils(const QString &output)
{
    // "10 packets transmitted, 8 received" gives a lost count of 2. The optional word also accepts
    // "8 packets received".
    static const QRegularExpression counts(
        QStringLiteral("(\\d+) packets transmitted, (\\d+) (?:packets )?received"));
    static const QRegularExpression percent(QStringLiteral("([\\d.]+)% packet loss"));
    static const QRegularExpression roundTrip(
        QStringLiteral("min/avg/max(?:/\\w+)? = [\\d.]+/([\\d.]+)/"));

    PingReport report;
    const QRegularExpressionMatch c = counts.match(output);
    if (!c.hasMatch())
        return report;
    report.valid = true;
    const qint64 lost = c.captured(1).toLongLong() - c.captured(2).toLongLong();
    // More replies than requests would give a negative count, so it stops at 0.
    report.lost = QString::number(qMax<qint64>(0, lost));

    // "min/avg/max/mdev = 9.1/12.7/20.3/2.0" captures 12.7, which is cut, not rounded, to "12".
    const QRegularExpressionMatch rtt = roundTrip.match(output);
    if (rtt.hasMatch()) {
        report.answered = true;
        // Whole milliseconds, as the round-trip averages were always reported.
        const QString avg = rtt.captured(1);
        const int dot = avg.indexOf(QLatin1Char('.'));
        report.delay = dot < 0 ? avg : avg.left(dot);
        if (report.delay.isEmpty())
            report.delay = QStringLiteral("0");
    } else {
        // The value the statistics block leaves in the delay place when
        // nothing answered: the lost count with its percentage.
        const QRegularExpressionMatch p = percent.match(output);
        // Ten requests without a reply and "100% packet loss" give "10(100%)".
        report.delay = report.lost + QLatin1Char('(')
                + (p.hasMatch() ? p.captured(1) : QStringLiteral("100")) + QStringLiteral("%)");
    }
    return report;
}

PingReport PingReport::fromStatisticsBlock(const QString &output)
{
    QString kept;
    kept.reserve(output.size());
    for (const QChar ch : output) {
        const char c = ch.toLatin1();
        // Dropping the words makes the language irrelevant. Characters outside Latin-1 convert to
        // 0 and are dropped as well.
        if ((c >= '0' && c <= '9') || c == '(' || c == '%' || c == ')' || c == '=')
            kept.append(ch);
    }
    const QStringList parts = kept.split(QLatin1Char('='));
    PingReport report;
    // Also keeps the index size - 4 below from going negative. "= 4, = 3, = 1 (25%), = 10ms, =
    // 30ms, = 20ms" ends in the parts 4, 3, 1(25%), 10, 30, 20, so delay is 20 and lost is 1.
    if (parts.size() < 4)
        return report;
    report.valid = true;
    // Last "=" value: the average time; fourth from the end: "lost(percent%)".
    report.delay = parts.last();
    const QString lostPart = parts.at(parts.size() - 4);
    report.lost = lostPart.left(lostPart.indexOf(QLatin1Char('(')));
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // Without round-trip times the last part is the lost count, such as "4(100%)", which is not
    // all digits.
    report.answered = digits.match(report.delay).hasMatch();
    return report;
}
