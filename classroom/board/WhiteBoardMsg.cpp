#include "WhiteBoardMsg.h"

#include <cmath>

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
