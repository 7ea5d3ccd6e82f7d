/*
 * Derives the player's two 16:9 areas from the screen size, using whole-number units so both keep
 * the exact ratio.
 */
#include "PlayerLayout.h"

#include <algorithm>

PlayerLayout PlayerLayout::compute(int w, int h)
{
    PlayerLayout l;
    l.a = (h - w / 16) / 9.0;
    l.m = int(std::min(l.a, w * 0.0625));
    l.fullWidths = l.m * 16;
    l.fullHeights = l.m * 9;
    // Both quotients are integer divisions. For 1920x1080, c = (1920 - 266 - 114) / 16 = 96.25, so
    // n = 96 and the area is 1536x864.
    l.c = (w - (w * 200) / 1440 - (w * 86) / 1440) * 0.0625;
    l.n = int(std::min(l.a, l.c));
    l.midWidth = l.n * 16.0;
    l.midHeight = l.n * 9.0;
    return l;
}

QVector<QPair<QString, QVariant>> PlayerLayout::properties() const
{
    return {{QStringLiteral("midHeight"), midHeight},
            {QStringLiteral("midWidth"), midWidth},
            {QStringLiteral("fullWidths"), fullWidths},
            {QStringLiteral("fullHeights"), fullHeights}};
}
