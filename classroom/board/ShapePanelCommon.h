#pragma once

#include <QString>

class QJsonObject;
class QPen;
class QQuickItem;

// What the two shape panels share: the look of outline and handles, the
// cursor rule and the number format of their result texts.
class ShapePanelCommon
{
public:
    static constexpr double kPi = 3.1415926;

    static QPen outlinePen();
    static QPen handlePen();
    // Hand over a handle, move cursor inside the shape, arrow elsewhere.
    static void setCursor(QQuickItem *item, bool overHandle, bool insideShape);
    // A board fraction as text with six decimals; 0 for an item without size.
    static QString fraction(double value, double size);
    static QString number(double value);
    static QString compact(const QJsonObject &object);
};
