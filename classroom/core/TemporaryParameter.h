#pragma once
#include "AudioVideoPlaySetting.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// Run-time classroom state that several classes share without owning each
// other. One per process, never destroyed, GUI thread only.
class TemporaryParameter
{
public:
    static TemporaryParameter *gestance();

    TemporaryParameter();
    virtual ~TemporaryParameter();
    TemporaryParameter(const TemporaryParameter &) = delete;
    TemporaryParameter &operator=(const TemporaryParameter &) = delete;

    struct InterfaceInfo
    {
        QString name;
        bool valid = false;
        bool running = false;
        bool loopBack = false;
    };
    // First valid, running, non-loop-back interface, cleaned of "#" and line feeds.
    static QString pickNetworkName(const QVector<InterfaceInfo> &interfaces);
    static QVector<InterfaceInfo> systemInterfaces();

    int m_currentPageNo = -1;                 // -1: page not found (or none seen yet)
    QString m_currentCoursewareId;
    QString m_supplier = QStringLiteral("1");
    QString m_videoType = QStringLiteral("1");
    QString m_brushPermission = QStringLiteral("0");
    QMap<QString, QString> m_brushPermissions;
    QString m_pagePermission = QStringLiteral("0");
    bool m_roomEntered = false;
    bool m_classStarted = false;
    bool m_isStartLesson = false;
    bool m_usersStatusFlag = false;
    QMap<QString, QString> m_audioQuality;    // "quality,delay,lost"
    QString m_networkName;
    int m_beginClassTimeData = 0;
    QString m_pageRequestUserId;
    QString m_exitRequestUserId;
    QString m_enterRequestUserId;
    QString m_avChangeUserId;
    QMap<QString, int> m_coursewarePageIndex;
    QMap<QString, QStringList> m_coursewareChildren;
    AudioVideoPlaySetting m_playSetting;
    QVariantList m_serverAddressItems;        // maps with "ip", "port", "udpPort"
    QJsonArray m_longLinkIpList;
    bool m_endLessonRequested = false;
    QString m_ipChangeState = QStringLiteral("N");
    QString m_bitrate;
    // The teacher classroom's: the socket plug-in's last network description,
    // and whether the class was begun before and is running now.
    QString m_networkDescription;
    bool m_isAlreadyClass = false;
    bool m_isHavingClass = false;
    // The previewer's. Its enter flag is m_ipChangeState, its A/V control
    // m_playSetting (avTimestamp: the control's server time), its permission
    // map m_brushPermissions, its page map m_coursewarePageIndex.
    bool m_classFinished = false;     // the line link stays down
    bool m_inClassroom = false;
    bool m_teacherOnline = false;
    bool m_studentAOnline = false;
    bool m_avResumed = false;
    qint64 m_lastServerTime = 0;      // of the last accepted line (ms)
    QString m_classStartTime;
    QSet<uint> m_channelUsers;
    QString m_lastPermissionUserId;
    QString m_trailPermission;
    QString m_exitedUserId;
    QString m_droppedUserId;
    QMap<QString, QString> m_systemInfo;
    QString m_startClassTimeLength;
    QString m_cameraStatus;
    QString m_deviceNotice;
    QMap<QString, QStringList> m_documentMap;
    QString m_currentDocumentId;
    int m_currentDocumentPage = -1;
};
