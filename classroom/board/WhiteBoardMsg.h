#pragma once
#include "Msg.h"

#include <QString>

// One board message as the drawing board repaints it, and the coordinate
// rules every board message follows.
//
// Board fractions: x and y are fractions of the board item's width and height.
// Content fractions: x is the same; y is a fraction of the content height
// H = max(page image height, board height), counted from the top of the whole
// content. Compact messages carry numbers as value x 1,000,000 truncated toward
// zero; the board form carries them as texts with six decimals.
class WhiteBoardMsg : public Msg
{
public:
    WhiteBoardMsg() = default;
    WhiteBoardMsg(const QString &userId, const QString &msg) : Msg(userId, msg) {}
    ~WhiteBoardMsg() override;

    static qint64 toWire(double value);
    static double fromWire(double wire);
    // Six digits after the point, as the board form writes numbers.
    static QString text6(double value);
    // General format with six significant digits ("1" for 1.0).
    static QString general6(double value);

    // boardHeight h, contentHeight H (already max(image, h)), offset o in board heights.
    static double viewToContentY(double y, double boardHeight, double contentHeight, double offsetY);
    static double contentToViewY(double y, double boardHeight, double contentHeight, double offsetY);
};
