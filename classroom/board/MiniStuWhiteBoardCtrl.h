#pragma once
#include "BoardMessageChannel.h"
#include "classroom/core/MessageModel.h"
#include "WhiteBoardCtrlBase.h"

class GetOffsetImage;
class SocketHandler;

// The student's board controller: builds the board messages, hands them to
// the message engine and keeps its own copy of the page on show, in which
// its own strokes are recorded under "temp" until the server echoes them.
class MiniStuWhiteBoardCtrl : public WhiteBoardCtrlBase
{
    Q_OBJECT
public:
    // images null: GetOffsetImage::getInstance(), whose layout gives the board height.
    explicit MiniStuWhiteBoardCtrl(SocketHandler *engine, GetOffsetImage *images = nullptr,
                                   QObject *parent = nullptr);
    ~MiniStuWhiteBoardCtrl() override;

    void setMessageTap(BoardMessageChannel::Tap tap) { m_channel.setTap(std::move(tap)); }
    const MessageModel &pageModel() const { return m_pageModel; }

public slots:
    bool drawPolygon(QJsonObject content) override;
    bool drawEllipse(QJsonObject content) override;
    bool drawLine(const QVector<QPointF> &points, int type, double penWidth, double eraserWidth,
                  const QString &color, double factor, double offsetY) override;
    bool drawExpression(QString expression) override;
    bool drawScroll(double offsetX, double offsetY) override;
    bool drawImage(const QString &url, double width, double height) override;
    bool drawPointer(double x, double y) override;
    bool undo() override;
    bool clearTrails(int type, int pageNo, int totalNum) override;
    bool clearTrails() override;
    double getBoardHeight() override;
    QList<WhiteBoardMsg> getPageTrails() override;
    PageTrails getPageTrailValues(int from) override;
    int pageGrewFrom() override { return m_grewFrom; }
    double getCurrentImageHeight() override;
    void setCurrentImageHeight(double height) override;
    void setCurrentImage(const QImage &image) override;
    void setImageBaseHeight(double height) override;
    void getOffsetImage(const QString &url, double offsetY) override;
    void getOffSetImage(double offsetY) override;
    QString parseTrail(QString message) override;

    void onDrawPage(MessageModel model);
    void onDrawRemoteLine(QString command);

private:
    QString dockIdForWire() const;
    bool sendAndEcho(const QString &text);

    SocketHandler *m_socketHandler;
    GetOffsetImage *m_images;
    BoardMessageChannel m_channel;
    MessageModel m_pageModel;
    int m_grewFrom = -1;
};
