#pragma once
#include "IWhiteBoardCallBack.h"

#include <QString>
#include <QtPlugin>

// The whiteboard plug-in: it draws the page it is handed and reports the
// teacher's drawing through the callback. Slot order is the contract.
class IWhiteBoardCtrl
{
public:
    virtual ~IWhiteBoardCtrl() = default;
    virtual void reserved() = 0;
    // The plug-in fetches the strokes and the image itself through the callback.
    virtual void drawTrails(const QString &imageUrl, double width, double height, double offsetY,
                            const QString &questionId) = 0;
    // Kept for the rest of the run.
    virtual void setCallBack(IWhiteBoardCallBack *callback) = 0;
};

#define IWhiteBoardCtrl_iid "org.qt-project.Qt.Plugin.IWhiteBoardCtrl/1.0"
Q_DECLARE_INTERFACE(IWhiteBoardCtrl, IWhiteBoardCtrl_iid)
