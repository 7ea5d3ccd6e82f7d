#include "LineGrade.h"

#include "CompactMessage.h"

#include <cstdlib>

namespace onetoone_sitin {

int LineGrade::number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

bool LineGrade::statusOf(const QString &delay, Status *status)
{
    if (delay.contains(QLatin1Char('%')) || delay == QLatin1String("-1")) {
        *status = Status{0, 0};
        return true;
    }
    const int d = number(delay);
    if (d < 0 || d > 999)
        return false;
    status->value = d;
    status->status = d <= 60 ? 3 : d <= 150 ? 2 : 1;
    return true;
}

QString LineGrade::gradeText(const QString &lost, const QString &delay)
{
    const QString n = gradeNumber(lost, delay);
    return n == QLatin1String("1") ? QStringLiteral("优") : n == QLatin1String("2") ? QStringLiteral("良")
                                                                                   : QStringLiteral("差");
}

QString LineGrade::gradeNumber(const QString &lost, const QString &delay)
{
    if (number(lost) > 0)
        return QStringLiteral("3");
    const int d = number(delay);
    if (d <= 30)
        return QStringLiteral("1");
    if (d > 100)
        return QStringLiteral("3");
    return QStringLiteral("2");
}

bool LineGrade::reportsDelay(int lastLost, int lastDelay, int lost, int delay)
{
    if (lastDelay == -100)
        return true;
    if (lost > 0)
        return true;
    if (lost == 0 && lastLost > 0)
        return true;
    return lost == 0 && lastLost == 0 && std::abs(delay - lastDelay) >= 20;
}

QString LineGrade::currentDelayText(const QString &address, const QString &lost, const QString &delay)
{
    // Escaped: the address comes from the platform's list and the settings file.
    return CompactMessage::fillFrame(
        QStringLiteral("{\"domain\":\"system\",\"command\":\"currentDelay\",\"content\":{\"delay\":\"%1\","
                       "\"lost\":\"%2\",\"serverIp\":\"%3\"}}"),
        {delay, lost, address});
}

QStringList LineGrade::lineLabels()
{
    static const QStringList digits{QString(), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                    QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
    QStringList labels;
    for (int n = 1; n <= 30; ++n) {
        QString number;
        if (n < 10)
            number = digits.at(n);
        else
            number = (n >= 20 ? digits.at(n / 10) : QString()) + QStringLiteral("十") + digits.at(n % 10);
        labels.append(QStringLiteral("线路") + number + QLatin1Char(':'));
    }
    return labels;
}

QString LineGrade::lineLabel(int index)
{
    static const QStringList labels = lineLabels();
    return index >= 0 && index < labels.size() ? labels.at(index) : QStringLiteral("线路%1:").arg(index + 1);
}

} // namespace onetoone_sitin
