#pragma once
#include "IWhiteBoardCallBack.h"
#include "classroom/core/MessageModel.h"

#include <QObject>
#include <QString>

class GetOffsetImage;
class IWhiteBoardCtrl;
class SocketHandler;

// The host of the whiteboard plug-in: hands it every page the message side
// shows and turns its callbacks into class messages and page-image calls.
// Made and deleted by the teacher's SocketHandler; GUI thread only.
class MiniWhiteBoardCtrl : public QObject, public IWhiteBoardCallBack
{
    Q_OBJECT
public:
    static constexpr const char *kPluginFileName = "WhiteBoard/libwhiteboard.so";

    // pluginPath empty: binds no plug-in. images null: GetOffsetImage::getInstance().
    MiniWhiteBoardCtrl(SocketHandler *socketHandler, const QString &pluginPath, GetOffsetImage *images = nullptr);
    ~MiniWhiteBoardCtrl() override;

    void loadPlugin(const QString &path);
    // The binding steps after loading; a root object without the interface is deleted.
    bool bindPlugin(QObject *instance, const QString &path);
    IWhiteBoardCtrl *whiteBoardCtrl() const { return m_whiteBoardCtrl; }
    const MessageModel &pageCopy() const { return m_pageModel; }

    bool drawPolygon(const QJsonObject &content) override;
    bool drawEllipse(const QJsonObject &content) override;
    bool drawLine(const QJsonObject &trail) override;
    bool drawExpression(const QString &expression) override;
    bool drawScroll(double unused, double offsetY) override;
    bool drawImage(const QString &url, double width, double height) override;
    bool drawPointer(double x, double y) override;
    bool reservedAction() override;
    bool clearTrails(int type, int pageNo, int totalNum) override;
    bool clearTrails() override;
    bool setCurrentImageHeight(double height) override;
    bool setCurrentImage(const QImage &image) override;
    bool setImageBaseHeight(double height) override;
    bool getOffsetImage(const QString &imageUrl, double offsetY) override;
    bool getOffSetImage(double offsetY) override;
    double getCurrentImageHeight() override;
    double getBoardHeight() override;
    double reservedValue(double unused) override;
    TrailEntryList getPageTrails() override;

public slots:
    void onDrawPage(MessageModel model);
    void onDrawRemoteLine(QString command);

private:
    // The page on show in the message side's store; false outside its list.
    bool shownPage(MessageModel &page) const;
    QString wireDockId() const;

    SocketHandler *m_socketHandler = nullptr;
    MessageModel m_pageModel;
    IWhiteBoardCtrl *m_whiteBoardCtrl = nullptr;
    QObject *m_plugin = nullptr;
    GetOffsetImage *m_images = nullptr;
};
