/*
 * Supplies stateless drawing, cursor and text helpers, so that panels look alike and write their
 * numbers alike.
 */
#include "ShapePanelCommon.h"

#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPen>
#include <QQuickItem>

QPen ShapePanelCommon::outlinePen()
{
    return QPen(QColor(0, 174, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen ShapePanelCommon::handlePen()
{
    return QPen(QColor(0, 174, 255), 1, Qt::DashLine);
}

void ShapePanelCommon::setCursor(QQuickItem *item, bool overHandle, bool insideShape)
{
    // The handle is tested first, since a handle usually overlaps the shape's inside.
    if (overHandle)
        item->setCursor(Qt::PointingHandCursor);
    else if (insideShape)
        item->setCursor(Qt::SizeAllCursor);
    else
        item->setCursor(Qt::ArrowCursor);
}

QString ShapePanelCommon::fraction(double value, double size)
{
    // 480 of 1920 gives 0.250000.
    return number(size > 0.0 ? value / size : 0.0);
}

QString ShapePanelCommon::number(double value)
{
    // QString::number ignores the user's locale, so the decimal separator is a dot.
    return QString::number(value, 'f', 6);
}

QString ShapePanelCommon::compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
