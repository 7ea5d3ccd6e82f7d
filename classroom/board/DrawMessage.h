#pragma once
#include "WhiteBoardMsg.h"

#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

// One draw message of a page, as read from its text: a trail, a polygon or an
// ellipse, with y in fractions of the page content. Anything else reads as
// None. Numbers may come as decimal texts; a missing or odd one reads 0.
struct DrawMessage
{
    enum Kind { None, Trail, Polygon, Ellipse };
    Kind kind = None;
    QVector<QPointF> points;
    double width = 0;
    bool pencil = false;
    QString color;
    QRectF rect;
    double angle = 0;

    // The board form: {"domain":"draw","command":...,"content":{...}}.
    // finiteOnly: an infinite or not-a-number value reads 0.
    static DrawMessage fromBoardText(const QString &text, bool finiteOnly = false);
    // The compact form a server stores: {"cmd":...,"content":{...}}, trail
    // points and width in millionths ("pts", "width"), type 1 the pencil.
    static DrawMessage fromWireText(const QString &text);
    // A trail the student board's controller hands over (invalid: None).
    static DrawMessage fromTrail(const WhiteBoardMsg::Trail &trail);

    // A shape of the shape panels: {"domain":"draw","command":...,"trail":...}
    // or with x, y, width, height and angle.
    struct Local
    {
        // False: the text is no JSON object at all.
        bool isObject = false;
        // Empty unless the domain is draw.
        QString command;
        QJsonObject shape;
    };
    static Local localShape(const QString &text);
};
