#pragma once
#include "classroom/core/Msg.h"

#include <QPointF>
#include <QString>
#include <QVector>

class QJsonObject;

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

    // text6(fromWire(wire)) read back as a number, as the board form gives it.
    static double boardValue(double wire);

    // A trail as the board paints it: content-fraction points, width and
    // colour text as the board form carries them; valid false for anything
    // that is no trail.
    struct Trail
    {
        bool valid = false;
        bool pencil = false;
        double width = 0;
        QString color;
        QVector<QPointF> points;
    };
    // From a board-form text ({"command":"trail","domain":"draw",...}).
    static Trail boardTrail(const QString &boardText);
    // From a compact message as stored ({"cmd":"trail",...}), with the same
    // values boardTrail() reads from its board form.
    static Trail wireTrail(const QString &wireText);
    // The quick reading of wireTrail() alone: false when the text is not in
    // the plain form it reads (trail then holds nothing of use).
    static bool plainWireTrail(const QString &wireText, Trail *trail);
    // A stored compact message in the board form both classrooms' boards draw;
    // empty for anything that is no trail.
    static QString boardText(const QString &wireText);

    // boardHeight h, contentHeight H (already max(image, h)), offset o in board heights.
    static double viewToContentY(double y, double boardHeight, double contentHeight, double offsetY);
    static double contentToViewY(double y, double boardHeight, double contentHeight, double offsetY);
};
