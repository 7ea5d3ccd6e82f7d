#pragma once
#include "ImageProvider.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

// Page images: fetched by address into a disk cache ("Lumo/Image/<lesson id>/"
// below the Documents folder), scaled to the page width and cut into the slice
// that fits the page area at a scroll offset. Offsets are in page-area heights
// (midHeight). GUI thread only.
class GetOffsetImage : public QObject
{
    Q_OBJECT
public:
    // The program's page area (midWidth x midHeight) and enlarged area (fullWidth x fullHeight).
    struct Layout
    {
        double midWidth = 0;
        double midHeight = 0;
        double fullWidth = 0;
        double fullHeight = 0;
    };

    // Where programs differ in their page images.
    struct Variant
    {
        QString cacheRoot = QStringLiteral("Lumo/Image"); // below the Documents folder
        // The cache folder is made at every fetch (none before the first).
        bool folderPerFetch = false;
        // An address of fewer than three parts gets a hashed name, not "temp.jpg"
        // (which would hand one picture's file to another).
        bool hashShortNames = false;
        // sigDownLoadSuccess(true) before and (false) after every fetch.
        bool reportDownloads = false;
        // Fewest address parts (split at "/") whose last two name the file.
        int namedFromParts = 3;
        // Pictures of 16:10 boards: scaled to midHeight x (height / width / 0.618)
        // instead of keeping their aspect ratio.
        bool goldenHeight = false;
        // The window of a bare offset is cut where the offset says, past the
        // page's end included (zero-filled), instead of being held to the last screen.
        bool unclampedWindow = false;
        // Told of every download (not of cache hits): the usage record's values.
        std::function<void(const QJsonObject &record)> downloadRecord;
        // The image is kept (and cached) as downloaded; windows and the page
        // height come from it scaled to midWidth on every cut.
        bool keepSource = false;
        // Each download (never a cache hit): the "courseware" record's fields.
        std::function<void(const QJsonObject &fields)> downloadReport;
    };

    static GetOffsetImage *getInstance();

    // The program's start-up hands in the lesson id and the layout before the
    // first page is shown.
    explicit GetOffsetImage(QObject *parent = nullptr);
    explicit GetOffsetImage(const Variant &variant, QObject *parent = nullptr);
    ~GetOffsetImage() override;

    // A program whose start-up reaches the shared instance sets its variant first.
    void setVariant(const Variant &variant);
    // Names the cache folder, created here.
    void setLessonId(const QString &lessonId);
    // Also the base and current image heights: the page area's height.
    void setLayout(const Layout &layout);
    const Layout &layout() const { return m_layout; }

    // A provider for one QML engine ("offsetImage"); the engine takes ownership.
    ImageProvider *createImageProvider();
    QImage currentSlice() const;

    // The cache folder, ending in "/".
    QString imagePath() const { return m_imagePath; }
    // Second-to-last and last part of the address joined, "temp.jpg" for
    // fewer than three parts, reduced to a plain file name.
    static QString cacheFileName(const QString &address);
    static QString cacheFileName(const QString &address, bool hashShortNames);
    static QString cacheFileName(const QString &address, const Variant &variant);

    // From the cache, else downloaded, scaled to midWidth and cached.
    QImage downLoadImage(const QString &address);

    double currentImageHeight() const { return m_currentImageHeight; }
    void setCurrentImageHeight(double height) { m_currentImageHeight = height; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    double imageBaseHeight() const { return m_imageBaseHeight; }
    void setImageBaseHeight(double height) { m_imageBaseHeight = height; }

    int downloadTimeoutMs() const { return m_downloadTimeoutMs; }
    void setDownloadTimeoutMs(int ms) { m_downloadTimeoutMs = ms; }

    // A board's scroll offset for a page's offset at that zoom (in board heights).
    double zoomedOffsetY(double offsetY, double zoomRate);
    // Shows the slice at that offset and zoom; returns zoomedOffsetY().
    double scrollTo(double offsetY, double zoomRate);

signals:
    // A new slice is in the provider, of this size.
    void reShowOffsetImage(int width, int height);
    void sigCurrentImageHeight(double imageHeight);
    void sigDownLoadSuccess(bool downStatus);

public slots:
    void getOffSetImage(double offSetY);
    void getOffSetImage(QString imageUrl, double offSetY);
    double resetOffsetY(double offsetY, double zoomRate);

private:
    void showSlice(const QImage &slice);
    QImage fetch(const QString &address);
    QString folderPath(bool create) const;
    bool enlarged() const;
    // midWidth over the source width; 0 without an image.
    double sourceScale() const;
    // The page height the cuts clamp to.
    double pageHeight() const;
    void getSourceWindow(const QString &imageUrl, double offSetY);
    void scrollSourceWindow(double offSetY);

    QSharedPointer<ImageProvider::Slice> m_slice;
    double m_imageBaseHeight = 0;
    QImage m_image;
    double m_currentImageHeight = 0;
    // A page download waits in a nested event loop, where the next page may
    // arrive and be shown; the older page must not overwrite it afterwards.
    quint64 m_pageRequest = 0;
    QImage m_shownImage;
    double m_shownImageHeight = 0;
    QString m_imagePath;
    QString m_lessonId;
    Variant m_variant;
    Layout m_layout;
    int m_downloadTimeoutMs = 15000;
};
