/*
 * Turns the texts of draw messages into DrawMessage values. The board form and the wire form each
 * have their own entry point, because their keys and number scales differ for trails; polygons and
 * ellipses share readShape. Both start from a message of kind None and return it unchanged when
 * the text is no JSON object. The helpers report no errors: a missing key leaves an empty text, an
 * empty list or 0.
 */
#include "DrawMessage.h"

#include "pc-common/json/JsonNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

double number(const QJsonValue &value, bool finiteOnly)
{
    const double d = value.isString() ? value.toString().toDouble() : value.toDouble();
    return finiteOnly && !std::isfinite(d) ? 0.0 : d;
}

// A JSON number read as a 64-bit integer; out of range reads as 0.
qint64 integer64(const QJsonValue &value)
{
    qint64 v = 0;
    return JsonNumber::truncatedOf(value, &v) ? v : 0;
}

// A trail that is no array gives no points. An element that is no object still adds the point (0,
// 0), so the number of points matches the array.
QVector<QPointF> pointsOf(const QJsonValue &trail, bool finiteOnly)
{
    const QJsonArray array = trail.toArray();
    QVector<QPointF> points;
    points.reserve(array.size());
    for (const QJsonValue &p : array) {
        const QJsonObject o = p.toObject();
        points.append(QPointF(number(o.value(QStringLiteral("x")), finiteOnly),
                              number(o.value(QStringLiteral("y")), finiteOnly)));
    }
    return points;
}

// The shapes read alike in both forms.
void readShape(DrawMessage *m, const QJsonObject &content, bool finiteOnly)
{
    m->color = content.value(QStringLiteral("color")).toString();
    // A polygon is described by its points alone, so rect and angle keep their zero defaults.
    if (m->kind == DrawMessage::Polygon) {
        m->points = pointsOf(content.value(QStringLiteral("trail")), finiteOnly);
        return;
    }
    m->rect = QRectF(number(content.value(QStringLiteral("rectX")), finiteOnly),
                     number(content.value(QStringLiteral("rectY")), finiteOnly),
                     number(content.value(QStringLiteral("rectWidth")), finiteOnly),
                     number(content.value(QStringLiteral("rectHeight")), finiteOnly));
    m->angle = number(content.value(QStringLiteral("angle")), finiteOnly);
}

// Names are matched exactly, case included; any other name gives None, and the callers then read
// no content.
DrawMessage::Kind kindOf(const QString &name)
{
    if (name == QLatin1String("trail"))
        return DrawMessage::Trail;
    if (name == QLatin1String("polygon"))
        return DrawMessage::Polygon;
    if (name == QLatin1String("ellipse"))
        return DrawMessage::Ellipse;
    return DrawMessage::None;
}

} // namespace

DrawMessage DrawMessage::fromBoardText(const QString &text, bool finiteOnly)
{
    DrawMessage m;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return m;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return m;
    // The kind depends on the command alone. {"domain":"draw","command":"trail"} without content
    // is therefore still a Trail, with no points and width 0.
    m.kind = kindOf(o.value(QStringLiteral("command")).toString());
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    if (m.kind == Trail) {
        m.points = pointsOf(content.value(QStringLiteral("trail")), finiteOnly);
        m.width = number(content.value(QStringLiteral("width")), finiteOnly);
        m.pencil = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
        m.color = content.value(QStringLiteral("color")).toString();
    } else if (m.kind != None) {
        readShape(&m, content, finiteOnly);
    }
    return m;
}

DrawMessage DrawMessage::fromWireText(const QString &text)
{
    // Nearly every message of a page is a trail in the plain form.
    WhiteBoardMsg::Trail plain;
    // A text the quick reader declines, or reads as invalid, goes on to the full JSON parse below.
    if (WhiteBoardMsg::plainWireTrail(text, &plain) && plain.valid)
        return fromTrail(plain);
    DrawMessage m;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return m;
    const QJsonObject o = doc.object();
    m.kind = kindOf(o.value(QStringLiteral("cmd")).toString());
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    if (m.kind == Trail) {
        const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
        m.points.reserve(pts.size() / 2);
        // pts is a flat list x, y, x, y. Testing i + 1 drops a last x without its y: three numbers
        // give one point, made from the first two.
        for (int i = 0; i + 1 < pts.size(); i += 2)
            m.points.append(QPointF(WhiteBoardMsg::fromWire(pts.at(i).toDouble()),
                                    WhiteBoardMsg::fromWire(pts.at(i + 1).toDouble())));
        // The width is cut to a whole wire unit before it is scaled, and one beyond 64 bits
        // becomes 0.
        m.width = WhiteBoardMsg::fromWire(double(integer64(content.value(QStringLiteral("width")))));
        m.pencil = content.value(QStringLiteral("type")).toInt() == 1;
        m.color = content.value(QStringLiteral("color")).toString();
    } else if (m.kind != None) {
        // Shapes go through without the finite check here; a caller can ask for that check in
        // fromBoardText only.
        readShape(&m, content, false);
    }
    return m;
}

DrawMessage DrawMessage::fromTrail(const WhiteBoardMsg::Trail &trail)
{
    DrawMessage m;
    if (!trail.valid)
        return m;
    m.kind = Trail;
    m.points = trail.points;
    m.width = trail.width;
    m.pencil = trail.pencil;
    m.color = trail.color;
    return m;
}

// Returns the whole object rather than a parsed message. A caller can tell broken text (isObject
// false) from a JSON object of another domain (isObject true, command empty).
DrawMessage::Local DrawMessage::localShape(const QString &text)
{
    Local local;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    local.isObject = doc.isObject();
    // For anything but an object this is an empty object, so the lookups below find nothing and
    // command stays empty.
    local.shape = doc.object();
    if (local.shape.value(QStringLiteral("domain")).toString() == QLatin1String("draw"))
        local.command = local.shape.value(QStringLiteral("command")).toString();
    return local;
}
