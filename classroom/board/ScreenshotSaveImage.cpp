/*
 * Saves a grabbed item as a JPEG in the temporary picture folder and keeps track of two paths, the
 * saved screenshot and a name reserved for the cut picture. grabImage only starts the grab; the
 * ready signal later runs saveimage, which picks both names and announces the screenshot.
 * deleteTempImage ends the cycle by removing the files and forgetting the paths.
 */
#include "ScreenshotSaveImage.h"

#include "platform/os/DocumentsFolder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>

ScreenshotSaveImage::ScreenshotSaveImage(QObject *parent)
    : QObject(parent)
    , m_folder(DocumentsFolder::subFolder(QStringLiteral("Lumo/tempimages")))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Returning here keeps an empty folder name from reaching the recursive delete below.
    if (m_folder.isEmpty()) {
        qDebug().noquote() << "ScreenshotSaveImage::ScreenshotSaveImage cannot create Lumo/tempimages";
        return;
    }
    QDirIterator it(m_folder, {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.PNG"), QStringLiteral("*.JPG")},
                    QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

ScreenshotSaveImage::~ScreenshotSaveImage() = default;

void ScreenshotSaveImage::grabImage(QObject *itemObj)
{
    auto *item = qobject_cast<QQuickItem *>(itemObj);
    if (!item)
        return;
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        qDebug().noquote() << "ScreenshotSaveImage::grabImage the item cannot be grabbed";
        return;
    }
    // A newer grab replaces a pending one; cutting the old connection keeps its late ready signal
    // from saving.
    if (m_grabResult)
        m_grabResult->disconnect(this);
    m_item = item;
    // The grab finishes asynchronously, so the shared pointer has to be held until then.
    m_grabResult = result;
    connect(m_grabResult.data(), &QQuickItemGrabResult::ready, this, &ScreenshotSaveImage::saveimage);
}

QString ScreenshotSaveImage::freePath(const QString &base) const
{
    QString path = m_folder + QLatin1Char('/') + base + QStringLiteral(".jpg");
    // The remembered paths are compared too, because the cut picture's name may be reserved before
    // its file exists. A taken 17.jpg becomes 17_1.jpg.
    for (int n = 1; QFileInfo::exists(path) || path == m_screenshotPath || path == m_cutPicturePath; ++n)
        path = m_folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
    return path;
}

void ScreenshotSaveImage::saveimage()
{
    if (!m_grabResult)
        return;
    const QImage image = m_grabResult->image();
    const qint64 now = m_clock();
    const QString screenshot = freePath(QString::number(now / 1000));
    // The low 32 bits of the milliseconds are read as a signed number, so names can be negative:
    // 1700000000000 gives 1700000000.jpg above and -807049216.jpg here. The name is set before the
    // signal, so a handler can already read tempGrabPicture.
    m_cutPicturePath = freePath(QString::number(qint32(quint32(quint64(now) & 0xffffffffu))));
    if (!image.save(screenshot)) {
        qDebug().noquote() << "ScreenshotSaveImage::saveimage cannot save" << screenshot;
        return;
    }
    m_screenshotPath = screenshot;
    emit sigSendScreenshotName(m_screenshotPath);
}

void ScreenshotSaveImage::deleteTempImage()
{
    for (QString *path : {&m_screenshotPath, &m_cutPicturePath}) {
        if (path->isEmpty())
            continue;
        if (QFileInfo::exists(*path))
            QFile::remove(*path);
        // The path is forgotten even when the file was missing or could not be removed.
        path->clear();
    }
}
