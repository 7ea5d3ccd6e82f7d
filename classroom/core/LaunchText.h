#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// How the classroom programs read their launch documents: values of the
// wrong JSON type read as empty or 0, never as a failure.
class LaunchText
{
public:
    // A launch text "lesson###connection" with its two JSON parts parsed.
    struct Parts
    {
        bool connectionParsed = false; // a JSON object follows "###"
        QJsonObject connection;
        QJsonObject lesson;            // the lesson part's object
        // What makes the text unusable, empty when nothing does: no "###",
        // a connection part that is no JSON object or has no text "id", a
        // lesson part that is no JSON object with "data".
        QString problem;
    };
    static Parts partsOf(const QString &text);
    static QString problemOf(const QString &text) { return partsOf(text).problem; }

    // A JSON string; anything else reads as the empty text.
    static QString textOf(const QJsonObject &o, const char *key);
    // A port given as decimal text; 0 for anything else (also a JSON number).
    static int portOf(const QJsonObject &o, const char *key);
    // An integral JSON number as decimal text (64-bit); empty when it is not one.
    static QString integerTextOf(const QJsonValue &v);
    // Without "#" and line breaks: the texts travel inside "#"-separated frames.
    static QString cleaned(QString text);
    // "yyyy-MM-dd hh:mm:ss" without a time zone, so that the lesson length
    // does not move with daylight saving; invalid for any other form.
    static QDateTime lessonTimeOf(const QString &text);
    // Whole minutes from start to end; 0 when a time is invalid or the end
    // comes first.
    static int lessonMinutes(const QDateTime &start, const QDateTime &end);
    static QString removedAll(QString text, const QString &part);
};
