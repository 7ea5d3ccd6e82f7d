/*
 * Splits a launch text into its lesson and connection JSON and converts single values. partsOf()
 * stops at the first problem of the connection part and leaves lesson empty then, while a lesson
 * problem still leaves a parsed connection to work with. The converters report no error: a wrong
 * type or form comes back as empty text, 0 or an invalid time, which the caller has to test for.
 */
#include "LaunchText.h"

#include "pc-common/json/JsonNumber.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTime>

#include <limits>

LaunchText::Parts LaunchText::partsOf(const QString &text)
{
    Parts parts;
    const int mark = text.indexOf(QStringLiteral("###"));
    if (mark < 0) {
        parts.problem = QStringLiteral("no \"###\" before the connection part");
        return parts;
    }
    // What follows a second "###" is no part of the connection.
    const int end = text.indexOf(QStringLiteral("###"), mark + 3);
    QJsonParseError error;
    // For "L###C###x" mark is 1 and end is 5, so mid(4, 1) takes "C"; without a second mark the
    // length -1 takes the rest.
    const QJsonDocument connection = QJsonDocument::fromJson(text.mid(mark + 3, end < 0 ? -1 : end - mark - 3).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !connection.isObject()) {
        parts.problem = QStringLiteral("the connection part is not a JSON object (%1)")
                            .arg(error.error != QJsonParseError::NoError ? error.errorString()
                                                                         : QStringLiteral("another JSON value"));
        return parts;
    }
    parts.connectionParsed = true;
    parts.connection = connection.object();
    // An "id" given as a JSON number reads as empty through textOf() and so counts as missing.
    if (textOf(parts.connection, "id").isEmpty()) {
        parts.problem = QStringLiteral("the connection part has no \"id\"");
        return parts;
    }
    const QJsonDocument lesson = QJsonDocument::fromJson(text.left(mark).toUtf8(), &error);
    // object() is empty after a failed parse or for an array, so lesson can be assigned ahead of
    // the check.
    parts.lesson = lesson.object();
    if (error.error != QJsonParseError::NoError || !lesson.isObject() || !parts.lesson.contains(QLatin1String("data")))
        parts.problem = QStringLiteral("the lesson part is no JSON object with \"data\"");
    return parts;
}

QString LaunchText::textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

int LaunchText::portOf(const QJsonObject &o, const char *key)
{
    const QString t = textOf(o, key);
    if (t.isEmpty())
        return 0;
    // toInt() alone would also accept a sign, as in "-80" or "+80".
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int port = t.toInt(&ok);
    // Digits beyond the int range clear ok and read as 0.
    return ok ? port : 0;
}

QString LaunchText::integerTextOf(const QJsonValue &v)
{
    return JsonNumber::integerText(v);
}

QString LaunchText::cleaned(QString text)
{
    text.remove(QLatin1Char('#'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

QDateTime LaunchText::lessonTimeOf(const QString &text)
{
    // Ten characters of date, the blank at index 10 and eight of time make 19.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return QDateTime();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

int LaunchText::lessonMinutes(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    const qint64 seconds = start.secsTo(end);
    if (seconds <= 0)
        return 0;
    // 119 seconds give 1 minute; the clamp keeps a huge span from wrapping in the cast.
    return int(qMin<qint64>(seconds / 60, std::numeric_limits<int>::max()));
}

QString LaunchText::removedAll(QString text, const QString &part)
{
    if (!part.isEmpty())
        text.remove(part, Qt::CaseSensitive);
    return text;
}
