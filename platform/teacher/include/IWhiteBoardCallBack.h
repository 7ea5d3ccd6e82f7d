#pragma once
#include "TrailEntry.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

// What the whiteboard plug-in asks of its host, in slot order: the teacher's
// drawing turned into class messages, and the page the board shows.
// Nobody deletes a host through this interface.
class IWhiteBoardCallBack
{
public:
    virtual bool drawPolygon(const QJsonObject &content) = 0;
    virtual bool drawEllipse(const QJsonObject &content) = 0;
    virtual bool drawLine(const QJsonObject &trail) = 0;
    virtual bool drawExpression(const QString &expression) = 0;
    virtual bool drawScroll(double unused, double offsetY) = 0;
    virtual bool drawImage(const QString &url, double width, double height) = 0;
    virtual bool drawPointer(double x, double y) = 0;
    virtual bool reservedAction() = 0;
    virtual bool clearTrails(int type, int pageNo, int totalNum) = 0;
    virtual bool clearTrails() = 0;
    virtual bool setCurrentImageHeight(double height) = 0;
    virtual bool setCurrentImage(const QImage &image) = 0;
    virtual bool setImageBaseHeight(double height) = 0;
    virtual bool getOffsetImage(const QString &imageUrl, double offsetY) = 0;
    virtual bool getOffSetImage(double offsetY) = 0;
    virtual double getCurrentImageHeight() = 0;
    virtual double getBoardHeight() = 0;
    virtual double reservedValue(double unused) = 0;
    virtual TrailEntryList getPageTrails() = 0;

protected:
    ~IWhiteBoardCallBack() = default;
};
