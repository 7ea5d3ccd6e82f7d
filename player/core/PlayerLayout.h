#pragma once
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// The player's layout numbers, computed once from the primary screen: a 16:9
// main area that leaves room for the side columns of the classroom.
class PlayerLayout
{
public:
    static PlayerLayout compute(int screenWidth, int screenHeight);

    double a = 0;      // (h - w/16) / 9
    int m = 0;         // whole part of min(a, w / 16)
    int fullWidths = 0, fullHeights = 0;
    double c = 0;      // the width left by the columns, / 16
    int n = 0;         // whole part of min(a, c)
    double midWidth = 0, midHeight = 0;

    // midHeight, midWidth, fullWidths, fullHeights as the window reads them.
    QVector<QPair<QString, QVariant>> properties() const;
};
