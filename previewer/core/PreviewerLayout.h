#pragma once
#include "classroom/core/ScreenLayout.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// The previewer's window layout from the screen size and the old-version
// flag: the classroom's layout numbers, the middle board published at 0.82
// of its size, and the four board sizes the board and page images read.
class PreviewerLayout
{
public:
    static PreviewerLayout compute(int screenWidth, int screenHeight, bool oldVersion);

    // The 21 layout context properties, in publishing order.
    QVector<QPair<QString, QVariant>> properties() const;
    QVariant value(const QString &name) const;

    ScreenLayout screen;
    // Middle height and width × 0.82, full width and height × 0.89.
    double boardMidHeight = 0, boardMidWidth = 0, boardFullWidth = 0, boardFullHeight = 0;
};
