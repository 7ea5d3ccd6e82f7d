#pragma once
#include "IWhiteBoardCtrl.h"

#include <QList>
#include <QPointer>
#include <QQmlExtensionPlugin>

class StandInBoardItem;

// The root object of the stand-in: the host's IWhiteBoardCtrl and the QML
// module "WhiteBoard" 1.0. It passes each page to every board item.
class WhiteBoardStandIn : public QQmlExtensionPlugin, public IWhiteBoardCtrl
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)
    Q_INTERFACES(IWhiteBoardCtrl)
public:
    WhiteBoardStandIn();
    ~WhiteBoardStandIn() override;

    static WhiteBoardStandIn *instance();

    void registerTypes(const char *uri) override;

    void reserved() override;
    void drawTrails(const QString &imageUrl, double width, double height, double offsetY,
                    const QString &questionId) override;
    void setCallBack(IWhiteBoardCallBack *callback) override;

    IWhiteBoardCallBack *callback() const { return m_callback; }
    void addItem(StandInBoardItem *item);
    void removeItem(StandInBoardItem *item);
    // What the test control reads: how many pages were handed over.
    Q_INVOKABLE int pagesDrawn() const { return m_pagesDrawn; }

private:
    IWhiteBoardCallBack *m_callback = nullptr;
    QList<QPointer<StandInBoardItem>> m_items;
    int m_pagesDrawn = 0;
};
