/*
 * Connects the whiteboard plug-in with the teacher's SocketHandler. Pages come in through
 * onDrawPage and are handed to the plug-in; its callbacks go back as class messages built and sent
 * by the handler, or as calls on the GetOffsetImage object. The page on show is looked up in the
 * handler's page store when the plug-in asks for it, while m_pageModel is a separate copy of the
 * last page drawn. Callbacks that need the handler return false without it.
 */
#include "MiniWhiteBoardCtrl.h"

#include "classroom/core/CoursewarePageStore.h"
#include "classroom/board/GetOffsetImage.h"
#include "IWhiteBoardCtrl.h"
#include "PluginLoader.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "TeacherPageStore.h"
#include "classroom/board/WhiteBoardMsg.h"

#include <QDebug>
#include <QRegularExpression>

namespace {
const QString kTemp = QStringLiteral("temp");
}

MiniWhiteBoardCtrl::MiniWhiteBoardCtrl(SocketHandler *socketHandler, const QString &pluginPath,
                                       GetOffsetImage *images)
    : QObject(nullptr)
    , m_socketHandler(socketHandler)
    , m_pageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("0"), 0.0, false)
    , m_images(images ? images : GetOffsetImage::getInstance())
{
    if (!pluginPath.isEmpty())
        loadPlugin(pluginPath);
    if (m_socketHandler) {
        connect(m_socketHandler, &SocketHandler::sigDrawLine, this, &MiniWhiteBoardCtrl::onDrawRemoteLine);
        connect(m_socketHandler, &SocketHandler::sigDrawPage, this, &MiniWhiteBoardCtrl::onDrawPage);
    }
}

// The handler pointer is cleared before the plug-in is deleted, so a callback arriving during the
// deletion takes the null branch instead of sending. m_whiteBoardCtrl points into the same object
// as m_plugin and must not be deleted separately.
MiniWhiteBoardCtrl::~MiniWhiteBoardCtrl()
{
    // The handler owns this host, never the reverse.
    m_socketHandler = nullptr;
    m_whiteBoardCtrl = nullptr;
    delete m_plugin;
    m_plugin = nullptr;
}

void MiniWhiteBoardCtrl::loadPlugin(const QString &path)
{
    if (!PluginLoader::hasFileName(path, QLatin1String(kPluginFileName))) {
        qWarning().noquote() << "plugin is invalid, pluginPathName is" << path;
        return;
    }
    QObject *instance = PluginLoader::loadPlugin(path);
    if (!instance) {
        qCritical().noquote() << "load plugin is failed, pluginPathName is" << path;
        return;
    }
    bindPlugin(instance, path);
}

// qt_metacast returns a pointer already adjusted to the interface, or null, which is why a
// static_cast from void is enough. After false the instance has been deleted and the caller must
// not use it. A null instance also ends in false.
bool MiniWhiteBoardCtrl::bindPlugin(QObject *instance, const QString &path)
{
    auto *ctrl = static_cast<IWhiteBoardCtrl *>(instance ? instance->qt_metacast(IWhiteBoardCtrl_iid) : nullptr);
    if (!ctrl) {
        qWarning().noquote() << "qobject_cast is failed, pluginPathName is" << path;
        PluginLoader::releasePlugin(instance);
        return false;
    }
    m_plugin = instance;
    m_whiteBoardCtrl = ctrl;
    m_whiteBoardCtrl->setCallBack(this);
    qDebug().noquote() << "qobject_cast is success, pluginPathName is" << path;
    return true;
}

// The copy is replaced before the plug-in check, so pageCopy stays current even with no plug-in
// bound. drawTrails receives the background and sizes but no strokes; those are available through
// getPageTrails.
void MiniWhiteBoardCtrl::onDrawPage(MessageModel model)
{
    m_pageModel.clearMsgs();
    m_pageModel = model;
    if (!m_whiteBoardCtrl) {
        qWarning() << "m_whiteBoardCtrl is null!, draw trails is failed";
        return;
    }
    m_whiteBoardCtrl->drawTrails(m_pageModel.bgimg, m_pageModel.width, m_pageModel.height, m_pageModel.offsetY,
                                 m_pageModel.questionId);
}

void MiniWhiteBoardCtrl::onDrawRemoteLine(QString command)
{
    if (!m_socketHandler) {
        qWarning() << "draw remote line is failed, m_socketHandler is null!";
        return;
    }
    m_pageModel.addMsg(kTemp, command);
}

// Uses m_socketHandler unchecked, so callers test it first, as drawScroll and clearTrails do.
QString MiniWhiteBoardCtrl::wireDockId() const
{
    return CoursewarePageStore::wireId(m_socketHandler->pages().currentDockId());
}

bool MiniWhiteBoardCtrl::drawPolygon(const QJsonObject &)
{
    return true;
}

bool MiniWhiteBoardCtrl::drawEllipse(const QJsonObject &)
{
    return true;
}

bool MiniWhiteBoardCtrl::drawLine(const QJsonObject &trail)
{
    if (!m_socketHandler) {
        qWarning() << "draw line is failed, m_controlCenter is null!";
        return false;
    }
    // An empty stroke gives empty text, which sendMessage does not pass on, yet the result here is
    // still true.
    QString text = m_socketHandler->sendTrail(trail);
    text.remove(QStringLiteral("\r\n"));
    // Strips blanks from the whole text, including any inside string values.
    static const QRegularExpression blanks(QStringLiteral("[\n\r\t ]"));
    text.remove(blanks);
    m_socketHandler->sendMessage(text, true, false);
    return true;
}

bool MiniWhiteBoardCtrl::drawExpression(const QString &)
{
    return true;
}

// Only the vertical offset is used. Ratio and horizontal offset go out as 0, and sendZoom scales
// the rest, so an offset of 0.25 is sent as 250000.
bool MiniWhiteBoardCtrl::drawScroll(double, double offsetY)
{
    if (!m_socketHandler) {
        qWarning() << "scroll is failed, m_socketHandler is null!";
        return false;
    }
    m_socketHandler->sendMessage(m_socketHandler->sendZoom(wireDockId(), 0.0, 0.0, offsetY), true, false);
    return true;
}

bool MiniWhiteBoardCtrl::drawImage(const QString &, double, double)
{
    return true;
}

bool MiniWhiteBoardCtrl::drawPointer(double x, double y)
{
    if (!m_socketHandler) {
        qWarning() << "draw pointer is failed, m_controlCenter is null!";
        return false;
    }
    // The position goes out in millionths: 0.5 becomes 500000. The point command takes no serial
    // number and, with asCommand false, leaves through the plug-in's replyMessage.
    const QString text =
        m_socketHandler->sendPointerPosition(int(SocketHandler::scaled(x)), int(SocketHandler::scaled(y)));
    m_socketHandler->sendMessage(text, false, false);
    return true;
}

bool MiniWhiteBoardCtrl::reservedAction()
{
    return true;
}

// Unlike strokes and scrolling, this asks sendMessage to apply the change locally as well, so the
// page on show is redrawn before the message leaves.
bool MiniWhiteBoardCtrl::clearTrails(int type, int pageNo, int totalNum)
{
    if (!m_socketHandler) {
        qWarning() << "clear trails 1 is failed, m_socketHandler is null!";
        return false;
    }
    m_socketHandler->sendMessage(m_socketHandler->sendPageOperation(type, pageNo, totalNum, wireDockId()), true,
                                 true);
    return true;
}

bool MiniWhiteBoardCtrl::clearTrails()
{
    if (!m_socketHandler) {
        qWarning() << "clear trails is failed, m_socketHandler is null!";
        return false;
    }
    m_socketHandler->clearScreen();
    return true;
}

bool MiniWhiteBoardCtrl::setCurrentImageHeight(double height)
{
    m_images->setCurrentImageHeight(height);
    return true;
}

bool MiniWhiteBoardCtrl::setCurrentImage(const QImage &image)
{
    // A deep copy, because a QImage may wrap a buffer that belongs to someone else and could
    // vanish once this call returns.
    m_images->setImage(image.copy());
    return true;
}

bool MiniWhiteBoardCtrl::setImageBaseHeight(double height)
{
    m_images->setImageBaseHeight(height);
    return true;
}

bool MiniWhiteBoardCtrl::getOffsetImage(const QString &imageUrl, double offsetY)
{
    m_images->getOffSetImage(imageUrl, offsetY);
    return true;
}

// Differs from getOffsetImage above only by the capital S and the absent address; a rename must
// keep the two overrides apart.
bool MiniWhiteBoardCtrl::getOffSetImage(double offsetY)
{
    m_images->getOffSetImage(offsetY);
    return true;
}

// Leaves page untouched when it returns false, which happens without a handler or when the current
// index lies outside the document's list, as with an empty document.
bool MiniWhiteBoardCtrl::shownPage(MessageModel &page) const
{
    if (!m_socketHandler)
        return false;
    const TeacherPageStore &store = m_socketHandler->pages();
    const QList<MessageModel> list = store.pages(store.currentDockId());
    const int index = store.currentPage();
    if (index < 0 || index >= list.size())
        return false;
    page = list.at(index);
    return true;
}

// A page without a background picture, or no page at all, has no picture height of its own, so the
// base height stands in.
double MiniWhiteBoardCtrl::getCurrentImageHeight()
{
    MessageModel page;
    if (!shownPage(page) || page.bgimg.isEmpty())
        return m_images->imageBaseHeight();
    return m_images->currentImageHeight();
}

// The conditional binds more loosely than the two null checks, so midHeight is read from the
// record only when both pointers are set.
double MiniWhiteBoardCtrl::getBoardHeight()
{
    return m_socketHandler && m_socketHandler->record() ? m_socketHandler->record()->midHeight
                                                        : m_images->layout().midHeight;
}

double MiniWhiteBoardCtrl::reservedValue(double)
{
    return 0.0;
}

// Reads the store's page, not m_pageModel. Strokes keep their stored order and are converted by
// boardText; without a page the list is empty.
TrailEntryList MiniWhiteBoardCtrl::getPageTrails()
{
    TrailEntryList trails;
    MessageModel page;
    if (!shownPage(page))
        return trails;
    const int count = page.msgCount();
    trails.reserve(count);
    for (int i = 0; i < count; ++i)
        trails.append(TrailEntry{WhiteBoardMsg::boardText(page.msgAt(i).msg), kTemp});
    return trails;
}
