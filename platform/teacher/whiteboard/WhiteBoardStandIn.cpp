/*
 * Registers the board item type with QML and passes each page the host hands over on to the items
 * in its list. The object publishes itself through instance() for as long as it lives; items are
 * held weakly, so one already destroyed is skipped.
 */
#include "WhiteBoardStandIn.h"

#include "StandInBoardItem.h"

#include <QDebug>
#include <QtQml>

namespace {
WhiteBoardStandIn *s_instance = nullptr;
}

WhiteBoardStandIn::WhiteBoardStandIn()
{
    s_instance = this;
}

WhiteBoardStandIn::~WhiteBoardStandIn()
{
    // A later object may have taken the pointer over, and its entry must survive this destructor.
    if (s_instance == this)
        s_instance = nullptr;
}

WhiteBoardStandIn *WhiteBoardStandIn::instance()
{
    return s_instance;
}

void WhiteBoardStandIn::registerTypes(const char *uri)
{
    qmlRegisterType<StandInBoardItem>(uri, 1, 0, "WhiteBoard");
}

void WhiteBoardStandIn::reserved() {}

void WhiteBoardStandIn::drawTrails(const QString &imageUrl, double width, double height, double offsetY,
                                   const QString &questionId)
{
    ++m_pagesDrawn;
    for (const QPointer<StandInBoardItem> &item : qAsConst(m_items)) {
        if (item)
            item->showPage(imageUrl, width, height, offsetY, questionId);
    }
}

void WhiteBoardStandIn::setCallBack(IWhiteBoardCallBack *callback)
{
    m_callback = callback;
}

void WhiteBoardStandIn::addItem(StandInBoardItem *item)
{
    m_items.append(item);
}

void WhiteBoardStandIn::removeItem(StandInBoardItem *item)
{
    m_items.removeAll(item);
}
