/*
 * Supplies neutral defaults for the calls a board controller need not implement, and builds the
 * default page read on the subclass's getPageTrails().
 */
#include "WhiteBoardCtrlBase.h"

WhiteBoardCtrlBase::WhiteBoardCtrlBase(QObject *parent) : QObject(parent) {}

WhiteBoardCtrlBase::~WhiteBoardCtrlBase() = default;

bool WhiteBoardCtrlBase::clearTrails(int type, int pageNo, int totalNum)
{
    Q_UNUSED(type)
    Q_UNUSED(pageNo)
    Q_UNUSED(totalNum)
    return false;
}

double WhiteBoardCtrlBase::getZoomOffsetY(double offsetY, double zoomRate)
{
    Q_UNUSED(offsetY)
    Q_UNUSED(zoomRate)
    return 0.0;
}

QString WhiteBoardCtrlBase::parseTrail(QString message)
{
    Q_UNUSED(message)
    return QString();
}

WhiteBoardCtrlBase::PageTrails WhiteBoardCtrlBase::getPageTrailValues(int from)
{
    const QList<WhiteBoardMsg> trails = getPageTrails();
    QVector<WhiteBoardMsg::Trail> out;
    // A negative start reads from the first message; one past the end gives count 0 and an empty
    // list.
    for (int i = qMax(0, from); i < trails.size(); ++i)
        out.append(WhiteBoardMsg::boardTrail(trails.at(i).msg));
    return {out.size(), [out] { return out; }};
}
