#pragma once
#include <QJsonValue>
#include <QString>

// JSON numbers as integers. A double outside the integer's range, infinite
// or not a number has no integer value (a cast of it is undefined), so every
// reader converts through here and keeps its own value for "none".
class JsonNumber
{
public:
    // A whole number within 64 bits: an integer as the parser kept it (exact
    // beyond 2^53), or a double without a fraction. Texts are not numbers.
    static bool toInt64(const QJsonValue &value, qint64 *out);
    // The same within 32 bits.
    static bool toInt(const QJsonValue &value, int *out);
    // The number, or fallback where toInt64 / toInt gives none.
    static qint64 int64Or(const QJsonValue &value, qint64 fallback);
    static int intOr(const QJsonValue &value, int fallback);
    // A number as toInt64 reads it, or a decimal text of a 64-bit integer
    // (blanks around it allowed).
    static bool toInt64OrText(const QJsonValue &value, qint64 *out);
    // A number with its fraction cut toward zero, within 64 bits (exact
    // beyond 2^53 where the parser kept an integer).
    static bool truncatedOf(const QJsonValue &value, qint64 *out);
    // The decimal text of a whole number (toInt64), empty for anything else.
    static QString integerText(const QJsonValue &value);
    // The decimal text of a number cut toward zero (truncatedOf), empty for anything else.
    static QString truncatedText(const QJsonValue &value);

    // What QVariant's conversion reads from a number, a decimal text or a
    // bool (a double rounded, halves upward), for readers that take any of
    // them; 0 for anything else and for a number beyond 64 bits, where the
    // variant's own cast is undefined.
    static qint64 variantInt64(const QJsonValue &value);
    // The same within 32 bits: 0 beyond.
    static int variantInt(const QJsonValue &value);

    // A double without a fraction, within 64 bits.
    static bool wholeOf(double d, qint64 *out);
    // A double rounded to the nearest integer, halves upward as qRound64 does, within 64 bits.
    static bool roundedOf(double d, qint64 *out);
    // A double cut toward zero, within 64 bits.
    static bool truncatedOf(double d, qint64 *out);
};
