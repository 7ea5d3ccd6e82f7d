#pragma once
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QQuickItem;
class QQuickItemGrabResult;

// Grabs a Qt Quick item into a picture file of the temporary picture folder,
// offers QML a second file name for the picture it cuts out of it, and
// removes both again. Pictures left by earlier runs go at construction.
class ScreenshotSaveImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString tempGrabPicture READ tempGrabPicture)
public:
    explicit ScreenshotSaveImage(QObject *parent = nullptr);
    ~ScreenshotSaveImage() override;

    Q_INVOKABLE void grabImage(QObject *itemObj);
    Q_INVOKABLE void deleteTempImage();

    QString tempGrabPicture() const { return m_cutPicturePath; }
    QString folder() const { return m_folder; }
    QString screenshotPath() const { return m_screenshotPath; }

    // Milliseconds since the epoch; tests hold the clock still.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void sigSendScreenshotName(QString paths);

public slots:
    void saveimage();

private:
    // folder + "/" + base + ".jpg", with "_<n>" added while that name is taken
    // on disk or by the files of the last grab.
    QString freePath(const QString &base) const;

    QQuickItem *m_item = nullptr;
    QSharedPointer<QQuickItemGrabResult> m_grabResult;
    QString m_folder;
    QString m_screenshotPath;
    QString m_cutPicturePath;
    std::function<qint64()> m_clock;
};
