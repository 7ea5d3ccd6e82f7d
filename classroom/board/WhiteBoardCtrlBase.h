#pragma once
#include "WhiteBoardMsg.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

// What the drawing board relies on of its controller: turning local drawing
// into board messages, the page copy to repaint, and the page-image service.
class WhiteBoardCtrlBase : public QObject
{
    Q_OBJECT
public:
    explicit WhiteBoardCtrlBase(QObject *parent = nullptr);
    ~WhiteBoardCtrlBase() override;

    // `count` trails, as the page was when they were asked for, whenever
    // read() is called.
    struct PageTrails
    {
        int count = 0;
        std::function<QVector<WhiteBoardMsg::Trail>()> read;
    };

public slots:
    virtual bool drawPolygon(QJsonObject content) = 0;
    virtual bool drawEllipse(QJsonObject content) = 0;
    // points in board fractions; factor = board height / content height.
    virtual bool drawLine(const QVector<QPointF> &points, int type, double penWidth, double eraserWidth,
                          const QString &color, double factor, double offsetY) = 0;
    virtual bool drawExpression(QString expression) = 0;
    virtual bool drawScroll(double offsetX, double offsetY) = 0;
    virtual bool drawImage(const QString &url, double width, double height) = 0;
    // x, y in content fractions.
    virtual bool drawPointer(double x, double y) = 0;
    virtual bool undo() = 0;
    virtual bool clearTrails(int type, int pageNo, int totalNum);
    virtual bool clearTrails() = 0;
    virtual double getBoardHeight() = 0;
    virtual QList<WhiteBoardMsg> getPageTrails() = 0;
    // The page's trails from message `from` on, one per message, as the
    // board paints them (by default read from getPageTrails() at once).
    virtual PageTrails getPageTrailValues(int from);
    // When the page of the latest sigDrawPage only added messages to the
    // one before it: that page's message count; else -1.
    virtual int pageGrewFrom() { return -1; }
    virtual double getCurrentImageHeight() = 0;
    virtual void setCurrentImageHeight(double height) = 0;
    virtual void setCurrentImage(const QImage &image) = 0;
    virtual void setImageBaseHeight(double height) = 0;
    virtual void getOffsetImage(const QString &url, double offsetY) = 0;
    virtual void getOffSetImage(double offsetY) = 0;
    virtual double getZoomOffsetY(double offsetY, double zoomRate);
    virtual QString parseTrail(QString message);

signals:
    void sigDrawLine(QString command);
    void sigDrawPage(QString questionId, double offsetY, bool isBlank);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void sigOffsetY(double offsetY);
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId,
                    bool beShowedAsLongImg);
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId);
    void sigSendHttpUrl(QString urls);
    void sigCurrentImageHeight(double height);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigAuthChange(QString userId, int up, int trail, int audio, int video);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
};
