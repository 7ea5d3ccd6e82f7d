#pragma once
#include "AudioVideoPlaySetting.h"

#include <QJsonArray>
#include <QMap>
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
};
