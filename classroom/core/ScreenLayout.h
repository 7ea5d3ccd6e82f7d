#pragma once
#include <QPair>
#include <QString>
#include <QVector>

// The classroom's screen layout, computed once from the primary screen and
// published to QML as integer context properties.
class ScreenLayout
{
public:
    // withFullHeightYs: the teacher's window also publishes "fullHeightYs".
    // sixteenByTen: boards of ten height units to sixteen (lessons recorded
    // by an old version), the unit from the height alone.
    static ScreenLayout compute(int screenWidth, int screenHeight, bool withFullHeightYs = false, bool sixteenByTen = false);
    // Window icon by the height the desktop reserves (task bar and the like).
    static QString iconFor(int reservedHeight);
    // The one-to-one student's rule: a test environment (an API base holding
    // "test-api") has its own icon, whatever the reserved height.
    static QString iconFor(int reservedHeight, const QString &apiBaseUrl);

    // Name and value of every context property, in publishing order.
    QVector<QPair<QString, int>> properties() const;
    int value(const QString &name) const;

    int fullWidths = 0, fullHeights = 0;
    int fullWidth = 0, fullHeight = 0, fullWidthX = 0, fullHeightY = 0, fullHeightYs = 0;
    int midWidth = 0, midHeight = 0, midWidthX = 0, midHeightY = 0, midHeightYs = 0;
    int leftWidth = 0, leftHeight = 0, leftMidWidth = 0, leftMidHeight = 0, leftWidthX = 0, leftWidthY = 0;
    int rightWidth = 0, rightHeight = 0, rightWidthX = 0, rightWidthY = 0;
    bool publishesFullHeightYs = false;
};
