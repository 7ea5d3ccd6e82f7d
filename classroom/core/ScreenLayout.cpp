/*
 * Computes the pixel geometry of the classroom window from the screen size and lists it as name
 * and value pairs. compute() sizes two boards in whole units, a full one for the entire screen and
 * a middle one between the left and right columns, then derives the offsets from them.
 * properties() and value() only read the finished fields.
 */
#include "ScreenLayout.h"

#include <algorithm>

ScreenLayout ScreenLayout::compute(int w, int h, bool withFullHeightYs, bool sixteenByTen)
{
    ScreenLayout l;
    l.publishesFullHeightYs = withFullHeightYs;
    const int left = w * 86 / 1440;
    const int right = w * 200 / 1440;
    // The nine-unit board first gives up a strip of w / 16 in height: 1440 x 900 leaves (900 - 90)
    // / 9 = 90.
    const double base = sixteenByTen ? h / 10.0 : (h - w / 16) / 9.0;
    const int tall = sixteenByTen ? 10 : 9;
    // The tighter of height and width decides, cut to whole pixels so that the boards keep their
    // exact ratio. At 1440 x 900 u is 90, and v is 1154 * 0.0625 cut to 72.
    const int u = static_cast<int>(std::min(base, w * 0.0625));
    const int v = static_cast<int>(std::min(base, (w - right - left) * 0.0625));

    l.fullWidths = w;
    l.fullHeights = h;
    l.fullWidth = 16 * u;
    l.fullHeight = tall * u;
    l.fullWidthX = (w - l.fullWidth) / 2;
    l.fullHeightY = (h - l.fullHeight) / 2;
    l.fullHeightYs = (h - 8 * u) / 2;
    l.midWidth = 16 * v;
    l.midHeight = tall * v;
    // Centred between the two columns, not on the screen: 86 + (1440 - 1152 - 200 - 86) / 2 = 87.
    l.midWidthX = left + (w - l.midWidth - right - left) / 2;
    l.midHeightY = (h - l.midHeight) / 2;
    // midWidth / 16 is v again, so this lies half a unit below midHeightY: 162 against 126 at 1440
    // x 900.
    l.midHeightYs = (h + l.midWidth / 16 - l.midHeight) / 2;
    l.leftWidth = left;
    l.leftHeight = h;
    l.leftMidWidth = w * 66 / 1440;
    l.leftMidHeight = h * 860 / 900;
    // Measured against the middle board's left edge, so midWidthX has to be set before it.
    l.leftWidthX = (l.midWidthX - l.leftMidWidth) / 2;
    l.leftWidthY = (h - l.leftMidHeight) / 2;
    l.rightWidth = right;
    l.rightHeight = h;
    l.rightWidthX = w - right;
    l.rightWidthY = 0;
    return l;
}

QString ScreenLayout::iconFor(int reservedHeight)
{
    if (reservedHeight < 96)
        return QStringLiteral(":/images/stu64.ico");
    if (reservedHeight < 192)
        return QStringLiteral(":/images/stu128.ico");
    return QStringLiteral(":/images/stu256.ico");
}

QString ScreenLayout::iconFor(int reservedHeight, const QString &apiBaseUrl)
{
    if (apiBaseUrl.contains(QLatin1String("test-api")))
        return QStringLiteral(":/images/lumoico_public_test_stu.ico");
    return iconFor(reservedHeight);
}

QVector<QPair<QString, int>> ScreenLayout::properties() const
{
    QVector<QPair<QString, int>> all{
        {QStringLiteral("fullWidths"), fullWidths},     {QStringLiteral("fullHeights"), fullHeights},
        {QStringLiteral("fullWidth"), fullWidth},       {QStringLiteral("fullHeight"), fullHeight},
        {QStringLiteral("fullWidthX"), fullWidthX},     {QStringLiteral("fullHeightY"), fullHeightY},
        {QStringLiteral("midWidth"), midWidth},         {QStringLiteral("midHeight"), midHeight},
        {QStringLiteral("midWidthX"), midWidthX},       {QStringLiteral("midHeightY"), midHeightY},
        {QStringLiteral("midHeightYs"), midHeightYs},   {QStringLiteral("leftWidth"), leftWidth},
        {QStringLiteral("leftHeight"), leftHeight},     {QStringLiteral("leftMidWidth"), leftMidWidth},
        {QStringLiteral("leftMidHeight"), leftMidHeight}, {QStringLiteral("leftWidthX"), leftWidthX},
        {QStringLiteral("leftWidthY"), leftWidthY},     {QStringLiteral("rightWidth"), rightWidth},
        {QStringLiteral("rightHeight"), rightHeight},   {QStringLiteral("rightWidthX"), rightWidthX},
        {QStringLiteral("rightWidthY"), rightWidthY},
    };
    // Index 6 is the place right after fullHeightY; entries added ahead of it would shift that.
    if (publishesFullHeightYs)
        all.insert(6, qMakePair(QStringLiteral("fullHeightYs"), fullHeightYs));
    return all;
}

int ScreenLayout::value(const QString &name) const
{
    for (const auto &p : properties())
        if (p.first == name)
            return p.second;
    // Also the answer for "fullHeightYs" when it is not published, although the field itself is
    // computed.
    return -1;
}
