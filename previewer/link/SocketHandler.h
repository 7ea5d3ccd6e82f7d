#pragma once
#include "LuTCPSocket.h"
#include "classroom/core/MessageModel.h"
#include "PreviewerPageStore.h"
#include "PreviewerRecord.h"
#include "onetoone-sitin/link/FrameQueue.h"
#include "onetoone-sitin/link/TextFrame.h"
#include "pc-common/engine/SenderTable.h"
#include "pc-common/engine/ServerSwitcher.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace previewer {

// The message layer's intervals and clock; tests shorten or drive them.
struct MessageLayerTiming
{
    int pumpMs = 50;
    // The text in flight goes out again once it waited this long.
    int resendAfterMs = 3000;
    int audioQualityMs = 120000;
    LinkTiming link;
    // Milliseconds of a monotonic clock; unset: an elapsed timer.
    std::function<qint64()> now;
    // Name of the interface in use; unset: the one recorded at start-up.
    std::function<QString()> networkName;
};

// The previewer's classroom message engine: the one-to-one engine's parts
// over its own line link. It numbers and sends queued texts one at a time
// (sent again until acknowledged; the one-to-one FrameQueue), acknowledges
// and de-duplicates incoming lines, takes grants only from the lesson's
// teacher (SenderTable), reports audio quality and walks the server lines
// when the link keeps dropping (ServerSwitcher, its walk). The lesson values
// come from its record. Every line, live or the recorded history the board
// hands in, goes through readMessage to parseMsg. GUI thread only.
class SocketHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage)
    Q_PROPERTY(bool classFinished READ classFinished WRITE setClassFinished)
    // What the board reads and sets of the layer (it knows the layer by its meta-object only).
    Q_PROPERTY(bool ready READ ready WRITE setReady)
    Q_PROPERTY(bool pageRequestPending READ pageRequestPending WRITE setPageRequestPending)
    Q_PROPERTY(QObject *link READ linkObject CONSTANT)
public:
    using Timing = MessageLayerTiming;

    explicit SocketHandler(QObject *parent = nullptr, const Timing &timing = Timing());
    ~SocketHandler() override;

    // The record the engine reads and writes; null: the previewer's launch record.
    void setRecord(onetoone_sitin::SessionRecord *record);
    onetoone_sitin::SessionRecord *record() const { return m_record; }
    static onetoone_sitin::SessionRecord *launchRecord();

    LuTCPSocket *link() const { return m_link; }
    QString enterRoomMessage() const { return m_enterRoomMessage; }
    bool acknowledged() const { return !m_sendQueue->awaitingAcknowledgement(); }
    // The text awaiting its acknowledgement, as sent; the last one sent once acknowledged.
    QString inFlightMessage() const { return m_sendQueue->lastSent(); }
    QStringList queuedMessages() const { return m_sendQueue->queued(); }
    bool ready() const { return m_sendQueue->isOpen(); }
    void setReady(bool ready);
    QString lastReceivedSequence() const { return m_inbound.number; }
    int addressSwitchCount() const { return m_switcher.moves(); }
    bool pumpRunning() const { return m_sendQueue->running(); }
    bool audioQualityRunning() const;

    // Queues a text (without its number) for the pump.
    void enqueue(const QString &text);
    // Puts the launch server last among the server lines, or appends it.
    static void restGoodIpList(onetoone_sitin::SessionRecord *record = launchRecord());
    // The room-entry text with the launch values; netType 3 on a wireless interface, else 4.
    static QString buildEnterRoomMessage(const QString &networkName,
                                         const onetoone_sitin::SessionRecord *record = launchRecord());

    // autoReconnect false: the link stops for good; true: nothing.
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);

    // The page model.
    int currentPage() const { return m_pages.currentPage(); }
    QString currentCourseware() const { return m_pages.currentDockId(); }
    const PreviewerPageStore &pages() const { return m_pages; }
    // The page on show, numbered; a blank page when the list has none.
    MessageModel shownPage();
    bool classFinished() const;
    void setClassFinished(bool finished);
    bool historyLoaded() const { return m_historyLoaded; }
    bool pagesInitialised() const { return m_pagesInitialised; }
    bool pageRequestPending() const { return m_pageRequestPending; }
    void setPageRequestPending(bool pending) { m_pageRequestPending = pending; }
    QObject *linkObject() const;
    // Whether the page on show is one of a courseware (such pages are not deleted).
    Q_INVOKABLE bool shownPageIsCourseware();
    QString includeSelfMsg() const { return m_includeSelfMsg; }
    QString currentPlanId() const { return m_currentPlanId; }
    QString currentColumnId() const { return m_currentColumnId; }
    QString currentSupplier() const { return m_currentSupplier; }
    QString currentVideoType() const { return m_currentVideoType; }
    QMap<QString, QString> authByUser() const { return m_authByUser; }
    QMap<QString, QString> pageAuthByUser() const { return m_pageAuthByUser; }
    // One board message applied on behalf of userId.
    void applyMessage(const QString &message, const QString &userId);
    // The remembered page of a courseware key, 1 when none or outside its list.
    Q_INVOKABLE int getCurrentCoursewarePage(const QString &key) const;

signals:
    void sigEnterOrSync(int sync);
    void sigExitRoomIds(QString ids);
    void sigDroppedRoomIds(QString ids);
    void sigSendUserId(QString userId);
    void sigUserIdExitClassroom(QString userId);
    void sigEnterRoomRequest(QString userId);
    void sigIsCourseWare();
    void sigSendHttpUrl(QString urls);
    void sigStudentEndClass(QString usrid);
    void sigStartClassTimeData(QString times);
    void sigNetworkOnline(bool online);
    void sigChangedWay(QString supplier);
    void sigChangedPage();
    void sigOneStartClass();
    void sigStudentAppversion(bool status);
    void sigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY,
                              bool questionBtnStatus);
    void sigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void sigAuthtrail(QMap<QString, QString> auth);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigUsersInRoom(QList<QString> users);
    void sigBrushPermisions(QMap<QString, QString> brushPermisions);
    void sigPagePermisions(QMap<QString, QString> pagePermisions);
    void sigSupplier(QString supplier);
    void sigVideoType(QString videoType);
    void sigDrawPage(MessageModel model);
    void sigDrawLine(QString command);
    void sigEnterFailed();
    void sigAvUrl(QString avType, QString startTime, QString controlType, QString avUrl);
    void autoChangeIpResult(QString autoChangeIpStatus);
    void sigCurrentLessonTimer(int lessonTimer);
    void sigAutoConnectionNetwork();
    void sigAnalysisQuestionAnswer(long lessonId, QString questionId, QString planId, QString columnId);
    void sigOffsetY(double offsetY);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigPlanChange(long lessonId, long planId, long itemId);
    void sigCurrentColumn(long planId, long columnId);
    void sigIsOpenCorrect(bool isOpenStatus);
    void sigIsOpenAnswer(bool isOpenStatus, QString questionId, QString childQuestionId);
    void sigSynColumn(QString planId, QString columnId);
    void sigSynQuestionStatus(bool status);

public slots:
    void undo();
    void addPage();
    void deletePage();
    void goPage(int pageIndex);
    void picture(const QString &url, double width, double height);
    void clearScreen();
    // A board message made here: applied, drawn when asked, then queued or
    // sent once the pages are initialised.
    void sendLocalMessage(const QString &message, bool queue, bool redraw);
    void resetPageModels();
    void justChangeIp(bool isSuccess);
    void autoChangeIp();
    void readMessage(const QString &line);
    // Straight to the link: neither numbered nor queued.
    void sendMessage(const QString &message);
    // One pump step.
    void sendMessage();
    void sendAudioQuality();

protected:
    // One accepted inbound message (after acknowledgement and de-duplication).
    virtual void parseMsg(const QString &sequence, const QString &sender, const QString &body);
    qint64 now() const;

private:
    void onReLogin();
    void parseServer(const QString &command, const QJsonValue &content, const QString &sequence);
    void parseHistory(const QJsonObject &content);
    void parseDraw(const QString &command, const QJsonObject &message, const QString &body, const QString &sender);
    void parseAuth(const QString &command, const QJsonObject &content, const QString &sender);
    void parseControl(const QString &command, const QJsonValue &content, const QString &sender);
    void onDeviceInfos(const QJsonArray &entries);
    void sendHistoryRequest();
    // Grants and answers naming a user count only from the lesson's teacher.
    bool fromTeacher(const QString &sender, const QString &domain, const QString &command) const;
    void drawShownPage();
    // The plan and column of the current key when it is a lesson-plan column.
    bool columnOfCurrent(QString *planId, QString *columnId) const;
    void emitQuestionOfPage(const MessageModel &page);
    void sendPageText(const QString &prefix, int page);

    Timing m_timing;
    QElapsedTimer m_clock;
    onetoone_sitin::SessionRecord *m_record = nullptr;
    LuTCPSocket *m_link = nullptr;
    onetoone_sitin::FrameQueue *m_sendQueue = nullptr;
    QTimer *m_audioQualityTimer = nullptr;
    onetoone_sitin::InboundTrail m_inbound;
    QString m_enterRoomMessage;
    bool m_changingAddress = false;
    bool m_linkRecovered = false;
    ServerSwitcher m_switcher;
    SenderTable m_senders;

    PreviewerPageStore m_pages;
    bool m_historyLoaded = false;
    QString m_currentPlanId;
    QString m_currentColumnId;
    QString m_currentQuestionId;
    bool m_questionButtonStatus = false;
    double m_currentOffsetY = 0;
    bool m_pageRequestPending = false;
    QMap<QString, QString> m_authByUser;
    QMap<QString, QString> m_pageAuthByUser;
    QString m_currentSupplier;
    QString m_currentVideoType;
    QString m_includeSelfMsg = QStringLiteral("1");
    bool m_pagesInitialised = false;
    bool m_synchronizing = false;
};

} // namespace previewer
