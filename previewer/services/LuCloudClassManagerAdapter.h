#pragma once
#include "classroom/cloudclass/CloudClassAdapterCore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace previewer {

// The previewer's lesson-plan service for QML (LuCloudClassManagerAdapter
// 1.0): the shared core with the previewer's retry timer, the small-group
// courseware the home application cached, and the recorded board writing
// of the lesson wrapped as one complete history reply.
class LuCloudClassManagerAdapter : public CloudClassAdapterCore
{
    Q_OBJECT
public:
    // No bytes for this long end the trail download.
    static constexpr int kTrailStallMs = 15000;
    // Fixed frame of the history reply the board replays.
    static const char *const kTrailHead;

    // The process-wide client and the launch values; the bases from the environment file.
    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    // The lesson's trail as one "synchronize" reply (empty when the platform
    // does not answer with success); sets or clears the old-version flag.
    Q_INVOKABLE QByteArray getLessonWriteTrail(const QString &lessonId);
    // The body of a GET of url: empty for anything but http(s), and cut off
    // when nothing arrives for the stall bound.
    QByteArray downloadTrailFile(const QString &url);

    // The message lines of a trail as the elements of the reply, each a JSON
    // string "<index>#<line>" (a line's trailing "\r" left out); `version`
    // gets +1 for "version:2.3.2", -1 for "version:3.10.19", else unchanged.
    static QByteArray wrapTrail(const QByteArray &trail, int *version = nullptr);

    // Tests: a shorter stall bound; the small-group folder.
    void setTrailStallMs(int ms) { m_trailStallMs = ms; }
    void setSmallGroupFolder(const QString &folder) { m_smallGroupFolder = folder; }

signals:
    void sigMiniHandoutInfo(QJsonArray dataArray);

protected:
    bool takeLocalLessonList() override;

private:
    int m_trailStallMs = kTrailStallMs;
    QString m_smallGroupFolder;
};

} // namespace previewer
