#include "WhiteBoardMsg.h"

#include "ClassroomWords.h"

#include <QDebug>
#include <QJsonParseError>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Texts of the board form, numbers where a panel hands numbers.
double number(const QJsonValue &value)
{
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

} // namespace

WhiteBoardMsg::~WhiteBoardMsg() = default;

qint64 WhiteBoardMsg::toWire(double value)
{
    const double scaled = value * 1000000.0;
    // NaN or out of range would make the cast undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e18)
        return 0;
    return static_cast<qint64>(std::trunc(scaled));
}

double WhiteBoardMsg::fromWire(double wire)
{
    return wire / 1000000.0;
}

QString WhiteBoardMsg::text6(double value)
{
    return QString::number(value, 'f', 6);
}

QString WhiteBoardMsg::general6(double value)
{
    return QString::number(value, 'g', 6);
}

double WhiteBoardMsg::viewToContentY(double y, double boardHeight, double contentHeight, double offsetY)
{
    if (contentHeight <= 0)
        return y;
    return boardHeight * (offsetY + y) / contentHeight;
}

double WhiteBoardMsg::contentToViewY(double y, double boardHeight, double contentHeight, double offsetY)
{
    if (boardHeight <= 0)
        return y;
    return (contentHeight * y - boardHeight * offsetY) / boardHeight;
}

double WhiteBoardMsg::boardValue(double wire)
{
    // An integer below 2^53 divided by 10^6 is the double nearest the exact
    // quotient, and so is the six-decimal text of it read back: no text needed.
    if (wire == std::trunc(wire) && std::fabs(wire) < 9.0e15)
        return fromWire(wire);
    return text6(fromWire(wire)).toDouble();
}

WhiteBoardMsg::Trail WhiteBoardMsg::boardTrail(const QString &boardText)
{
    Trail t;
    const QJsonDocument doc = QJsonDocument::fromJson(boardText.toUtf8());
    if (!doc.isObject())
        return t;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw")
        || o.value(QStringLiteral("command")).toString() != QLatin1String("trail"))
        return t;
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QJsonArray trail = content.value(QStringLiteral("trail")).toArray();
    t.points.reserve(trail.size());
    for (const QJsonValue &p : trail) {
        const QJsonObject point = p.toObject();
        t.points.append(QPointF(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y")))));
    }
    t.width = number(content.value(QStringLiteral("width")));
    t.pencil = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
    t.color = content.value(QStringLiteral("color")).toString();
    t.valid = true;
    return t;
}

WhiteBoardMsg::Trail WhiteBoardMsg::wireTrail(const QString &wireText)
{
    Trail t;
    const QJsonDocument doc = QJsonDocument::fromJson(wireText.toUtf8());
    if (!doc.isObject())
        return t;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("cmd")).toString() != QLatin1String("trail"))
        return t;
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
    t.points.reserve(pts.size() / 2);
    for (int i = 0; i + 1 < pts.size(); i += 2)
        t.points.append(QPointF(boardValue(pts.at(i).toDouble()), boardValue(pts.at(i + 1).toDouble())));
    t.width = boardValue(content.value(QStringLiteral("width")).toDouble());
    t.pencil = content.value(QStringLiteral("type")).toDouble(-1) == 1;
    t.color = content.value(QStringLiteral("color")).toString();
    t.valid = true;
    return t;
}

QString WhiteBoardMsg::boardText(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "json trail msg  parse is failed!";
        return QString();
    }
    QJsonObject object = doc.object();
    if (object.value(ClassroomWords::keyCmd).toString() != ClassroomWords::cmdTrail)
        return QString();

    QJsonObject content = object.value(ClassroomWords::keyContent).toObject();
    const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
    QJsonArray trail;
    for (int i = 0; i + 1 < pts.size(); i += 2) {
        trail.append(QJsonObject{{QStringLiteral("x"), text6(fromWire(pts.at(i).toDouble()))},
                                 {QStringLiteral("y"), text6(fromWire(pts.at(i + 1).toDouble()))}});
    }
    const bool pencil = content.value(QStringLiteral("type")).toDouble(-1) == 1;
    content.insert(QStringLiteral("type"), pencil ? QStringLiteral("pencil") : QStringLiteral("eraser"));
    content.insert(QStringLiteral("width"),
                   text6(fromWire(content.value(QStringLiteral("width")).toDouble())));
    content.insert(QStringLiteral("trail"), trail);
    object.insert(ClassroomWords::keyContent, content);
    object.insert(QStringLiteral("command"), QStringLiteral("trail"));
    object.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
