#pragma once
#include "classroom/core/AudioVideoPlaySetting.h"

#include <QMap>
#include <QString>
#include <QVariantList>

namespace onetoone_sitin {

// Run-time state of a one-to-one lesson that the engine, the board, the
// link, the line-quality code and the channel facade share. One per
// process, never destroyed, GUI thread only.
class TemporaryParameter
{
public:
    static TemporaryParameter *gestance();

    TemporaryParameter();
    virtual ~TemporaryParameter();
    TemporaryParameter(const TemporaryParameter &) = delete;
    TemporaryParameter &operator=(const TemporaryParameter &) = delete;

    QString m_currentCourse;
    QString m_supplier = QStringLiteral("1");
    QString m_previousSupplier = QStringLiteral("1");
    QString m_videoType = QStringLiteral("0");
    QString m_startClassTimeText;
    QString m_brushRight = QStringLiteral("0");
    QMap<QString, QString> m_brushRights;
    QString m_pageRight = QStringLiteral("0");
    bool m_lessonStarted = false;
    bool m_classStarted = false;
    bool m_teacherOnline = false;
    bool m_studentOnline = false;
    QString m_lastBrushUserId;
    QMap<QString, QString> m_systemTexts;
    QMap<QString, QString> m_audioQuality;    // "quality,delay,lost"
    QString m_networkName;
    QString m_clientVersion = QStringLiteral("6.0.0");
    int m_beginClassTimeData = 0;
    QString m_pageRequestUserId;
    QString m_exitRequestUserId;
    QString m_enterRequestUserId;
    QString m_exitedUserId;
    QString m_droppedUserId;
    QString m_cameraStatusName;
    QMap<QString, int> m_pageIndexes;
    AudioVideoPlaySetting m_playSetting;
    QVariantList m_preferredAddresses;        // maps with "ip", "port", "udpPort"
    bool m_leaving = false;
    bool m_classEnded = false;   // the teacher ended the class
    QMap<QString, QString> m_deviceTable;
    QMap<QString, QString> m_deviceTable2;
    QString m_enterFlag = QStringLiteral("N");
    QString m_videoQuality;
    QString m_videoReceiveRate;
    QString m_videoDelay;
    QString m_videoLoss;
    QString m_videoVolume;
    QString m_bitrate;
};

} // namespace onetoone_sitin
