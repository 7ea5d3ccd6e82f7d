#pragma once
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringView>

// Reads one line of a record file as Qt's JSON reader takes it (the same
// lines accepted, the same values), without building the document: the
// loader only needs to know whether the line is an object and a few of its
// members, and building every line's document was most of a load's time.
class RecordScanner
{
public:
    // One member as written in the line (valid while the line is).
    class Member
    {
    public:
        QJsonValue::Type type() const { return m_type; }
        bool isString() const { return m_type == QJsonValue::String; }
        // A string's value; empty for other kinds.
        QString string() const;
        bool isString(QLatin1String text) const;
        bool isString(QStringView text) const;
        // The value as Qt's reader gives it (arrays and objects empty).
        QJsonValue value() const;
        // A number written without fraction or exponent that Qt's reader
        // keeps as a 64-bit integer: that integer.
        bool isInteger(qint64 *out) const
        {
            if (m_type != QJsonValue::Double || !m_integral)
                return false;
            *out = m_integer;
            return true;
        }

    private:
        friend class RecordScannerParse;
        QJsonValue::Type m_type = QJsonValue::Undefined;
        QStringView m_text; // a string's characters between the quotes
        bool m_escaped = false;
        bool m_integral = false;
        qint64 m_integer = 0;
        double m_double = 0;
        bool m_bool = false;
    };

    struct Fields
    {
        bool object = false; // the whole line is one JSON object
        // Members of the object; undefined when absent (the last one of a
        // repeated name, as Qt's reader keeps it).
        Member cmd;
        Member domain;
        Member uid;
        Member ts;
        Member num; // of "content", when "content" is an object
    };

    static Fields scan(QStringView line);
};
