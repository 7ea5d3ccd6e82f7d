/*
 * Turns the loss and delay texts of a ping into a network status, a grade or message text, and
 * numbers the line labels. Results depend on the arguments alone, with no state kept between
 * calls; number() comes first wherever a text is compared with a threshold.
 */
#include "LineGrade.h"

#include "classroom/core/CompactMessage.h"

#include <cstdlib>

namespace onetoone_sitin {

// Text that is not a whole number, empty text included, counts as 0.
int LineGrade::number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// False leaves *status untouched. A '%' or "-1" sets both fields to 0; otherwise 60 gives status
// 3, 61 and 150 give 2, 151 and 999 give 1.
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

// Loss outweighs delay: a loss above 0 gives 3 at once. Without loss, 30 gives 1, 31 and 100 give
// 2, and 101 gives 3.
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

// A last delay of -100 means nothing was reported yet. Loss and the first result after it are
// reported too; otherwise the delay must move by 20 or more.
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

namespace {
// Needs n of at least 0, as digits are looked up by index. 15 gives 十五, 20 gives 二十, 105 gives
// 一百零五.
QString chineseNumber(int n)
{
    static const char *const digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const auto digit = [](int d) { return QString::fromUtf8(digits[d]); };
    if (n < 10)
        return digit(n);
    if (n < 100)
        return (n >= 20 ? digit(n / 10) : QString()) + QStringLiteral("十") + (n % 10 ? digit(n % 10) : QString());
    const int rest = n % 100;
    const QString hundreds = chineseNumber(n / 100) + QStringLiteral("百");
    if (rest == 0)
        return hundreds;
    if (rest < 10)
        return hundreds + QStringLiteral("零") + digit(rest);
    // "一百一十" rather than "一百十".
    return hundreds + (rest < 20 ? QStringLiteral("一") : QString()) + chineseNumber(rest);
}
} // namespace

QStringList LineGrade::lineLabels()
{
    QStringList labels;
    for (int index = 0; index < 30; ++index)
        labels.append(lineLabel(index));
    return labels;
}

// A negative index counts as 0; index 14 gives 线路十五:.
QString LineGrade::lineLabel(int index)
{
    // Past the thirtieth line the numerals go on.
    return QStringLiteral("线路") + chineseNumber(qMax(0, index) + 1) + QLatin1Char(':');
}

} // namespace onetoone_sitin
