#pragma once
#include "PlaybackLesson.h"

#include <QQuickPaintedItem>
#include <QString>

// The player's playback board: loads the recorded lesson the window hands it
// and replays it.
class PainterBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit PainterBoard(QQuickItem *parent = nullptr);

    // Stores the values and loads folder + "/" + trailName (protocol 1: the data
    // stream form, else text lines).
    Q_INVOKABLE void setData(const QString &lessonId, const QString &date, const QString &filePath,
                             const QString &trailName, int protocolType);
    void loadTrailFile();

    static QStringList readTextLines(const QString &path) { return PlaybackLesson::readTextLines(path); }
    static QStringList readEncryptedLines(const QString &path) { return PlaybackLesson::readEncryptedLines(path); }

    const PlaybackLesson &lesson() const { return m_lesson; }
    int totalTime() const { return m_lesson.totalTime; }

    void paint(QPainter *painter) override;

signals:
    void sigSetTotalTime(int seconds);

private:
    QString m_lessonId;
    QString m_date;
    QString m_filePath;
    QString m_trailName;
    int m_protocolType = 2;
    PlaybackLesson m_lesson;
};
