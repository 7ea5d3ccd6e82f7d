/*
 * Fetches a page picture, keeps it in a file cache and cuts out the window that the scroll offset
 * asks for. Offsets are counted in page-area heights, not pixels, so setLayout has to come before
 * any page is shown. Depending on keepSource, m_image holds the picture stretched to the page
 * width or the source itself, which is then scaled on display. Each window goes through showSlice
 * into the slice shared with the image provider. The download can let another page request in, so
 * both page loaders check a request counter afterwards.
 */
#include "GetOffsetImage.h"

#include "BlockingDownload.h"
#include "platform/os/DocumentsFolder.h"
#include "platform/os/PlainFileName.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutexLocker>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

// Casting a double that does not fit an int is undefined in C++, so large values stop at the int
// limits and NaN or infinity becomes 0.
int truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A band that runs past the bottom keeps its height; QImage::copy fills the missing rows with zero
// pixels.
QImage band(const QImage &image, double top, double height)
{
    return image.copy(0, truncated(top), image.width(), truncated(height));
}

QImage stretched(const QImage &image, double width, double height)
{
    if (image.isNull())
        return image;
    // The callers work out both sides, so the aspect ratio is ignored. A side that truncates to 0
    // gives a null image.
    return image.scaled(truncated(width), truncated(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

GetOffsetImage *GetOffsetImage::getInstance()
{
    // Created on the first call and never deleted, so its destructor does not run at program exit.
    static GetOffsetImage *instance = new GetOffsetImage();
    return instance;
}

GetOffsetImage::GetOffsetImage(QObject *parent)
    : GetOffsetImage(Variant(), parent)
{
}

GetOffsetImage::GetOffsetImage(const Variant &variant, QObject *parent)
    : QObject(parent), m_slice(QSharedPointer<ImageProvider::Slice>::create()), m_variant(variant)
{
    setLessonId(QString());
}

GetOffsetImage::~GetOffsetImage() = default;

void GetOffsetImage::setVariant(const Variant &variant)
{
    m_variant = variant;
    // The folder depends on the variant's cache root and folderPerFetch, so it is worked out again
    // for the same lesson.
    setLessonId(m_lessonId);
}

void GetOffsetImage::setLessonId(const QString &lessonId)
{
    m_lessonId = lessonId;
    // With folderPerFetch only the path is formed here; downLoadImage creates the folder when a
    // page is fetched.
    m_imagePath = folderPath(!m_variant.folderPerFetch);
}

QString GetOffsetImage::folderPath(bool create) const
{
    // The lesson id comes from outside: it names one folder, no more.
    QString relative = m_variant.cacheRoot;
    if (!m_lessonId.isEmpty())
        relative += QLatin1Char('/') + PlainFileName::reduce(m_lessonId, m_lessonId);
    QString folder;
    if (create) {
        folder = DocumentsFolder::subFolder(relative);
        if (folder.isEmpty())
            qWarning().noquote() << "GetOffsetImage::setLessonId no cache folder" << relative;
    }
    // Without a created folder the path is put together by hand. It ends in a slash either way,
    // since fetch appends the file name directly.
    return (folder.isEmpty() ? DocumentsFolder::path() + QLatin1Char('/') + relative : folder) + QLatin1Char('/');
}

void GetOffsetImage::setLayout(const Layout &layout)
{
    m_layout = layout;
    // Puts the base height level with the page area, so enlarged() is false until the base height
    // grows beyond it.
    m_imageBaseHeight = layout.midHeight;
    m_currentImageHeight = layout.midHeight;
}

ImageProvider *GetOffsetImage::createImageProvider()
{
    return new ImageProvider(m_slice);
}

QImage GetOffsetImage::currentSlice() const
{
    // Qt may ask an image provider for its picture on another thread, so the slice is touched
    // under its lock.
    QMutexLocker lock(&m_slice->lock);
    return m_slice->image;
}

QString GetOffsetImage::cacheFileName(const QString &address)
{
    return cacheFileName(address, false);
}

QString GetOffsetImage::cacheFileName(const QString &address, bool hashShortNames)
{
    Variant variant;
    variant.hashShortNames = hashShortNames;
    return cacheFileName(address, variant);
}

QString GetOffsetImage::cacheFileName(const QString &address, const Variant &variant)
{
    const bool hashShortNames = variant.hashShortNames;
    const QStringList parts = address.split(QLatin1Char('/'));
    // The minimum of 2 keeps parts.size() - 2 in range, whatever namedFromParts says.
    if (parts.size() < qMax(2, variant.namedFromParts))
        return hashShortNames ? PlainFileName::reduce(QString(), address, QStringLiteral(".jpg")) : QStringLiteral("temp.jpg");
    // The last two parts are joined without a separator: "pages/12/3.png" gives "123.png" before
    // reduce sees it.
    const QString name = parts.at(parts.size() - 2) + parts.last();
    return PlainFileName::reduce(name, address, QStringLiteral(".jpg"));
}

bool GetOffsetImage::enlarged() const
{
    return m_imageBaseHeight > m_layout.midHeight;
}

QImage GetOffsetImage::downLoadImage(const QString &address)
{
    // true marks the start of the fetch and false its end, whether or not a picture came.
    if (m_variant.reportDownloads)
        emit sigDownLoadSuccess(true);
    if (m_variant.folderPerFetch)
        m_imagePath = folderPath(true);
    const QImage image = fetch(address);
    if (m_variant.reportDownloads)
        emit sigDownLoadSuccess(false);
    return image;
}

// Page-area pixels per source pixel: a page width of 1600 and a picture 800 wide give 2. Without a
// picture it is 0, which callers treat as nothing to show.
double GetOffsetImage::sourceScale() const
{
    return m_image.width() > 0 ? m_layout.midWidth / m_image.width() : 0.0;
}

double GetOffsetImage::pageHeight() const
{
    // A kept source is measured in its own pixels, so its height on the page comes from
    // m_currentImageHeight; a stretched picture already has that height.
    return m_variant.keepSource ? m_currentImageHeight : m_image.height();
}

QImage GetOffsetImage::fetch(const QString &address)
{
    const QString path = m_imagePath + cacheFileName(address, m_variant);
    // A cached file ends the fetch here, with no download record or report. Without keepSource it
    // holds the picture as stretched for the layout at download time.
    if (QFile::exists(path)) {
        m_image = QImage(path);
        if (m_image.isNull())
            qWarning().noquote() << "GetOffsetImage::downLoadImage cached file does not load" << path;
        m_currentImageHeight = m_variant.keepSource ? m_image.height() * sourceScale() : m_image.height();
        return m_image;
    }
    const qint64 started = QDateTime::currentMSecsSinceEpoch();

    const BlockingDownload::Result reply = BlockingDownload::get(
        QUrl(address), m_downloadTimeoutMs,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}});
    QImage decoded;
    if (reply.ok)
        decoded = QImage::fromData(reply.body);
    else
        qWarning().noquote() << "GetOffsetImage::downLoadImage failed" << reply.error;
    qDebug().noquote() << "GetOffsetImage::downLoadImage" << decoded.width() << decoded.height() << reply.body.size();

    const double midWidth = m_layout.midWidth;
    // Dropped first, so a failed download leaves a null picture and not the page before.
    m_image = QImage();
    if (m_variant.keepSource) {
        m_image = decoded;
    } else if (!decoded.isNull() && decoded.width() > 0) {
        const double ratio = double(decoded.height()) / decoded.width();
        // With goldenHeight a picture of 1000 by 618 fills exactly one page-area height. Otherwise
        // the proportions are kept: at a page width of 800 the same picture becomes 494 high,
        // 494.4 truncated.
        m_image = stretched(decoded, midWidth,
                            m_variant.goldenHeight ? m_layout.midHeight * (ratio / 0.618) : ratio * midWidth);
    }
    qDebug().noquote() << "GetOffsetImage::downLoad2333Image " << m_image.height() << m_image.size();

    if (!m_image.isNull()) {
        // The format follows the cache file's suffix, not the downloaded data. If Qt cannot write
        // it, the page is still shown but not cached.
        const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
        // Encoding goes to memory first, so a picture that cannot be encoded leaves no file behind
        // for the next fetch to find.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter::supportedImageFormats().contains(format) || !m_image.save(&buffer, format.constData()))
            qWarning().noquote() << "GetOffsetImage::downLoadImage cannot write the format" << format;
        else
            BlockingDownload::writeComplete(path, bytes);
    }
    if (m_variant.keepSource) {
        m_currentImageHeight = m_image.height() * sourceScale();
        qDebug().noquote() << "GetOffsetImage::downLoadImage" << m_image.width() << m_image.height() << m_layout.midWidth
                           << m_layout.midHeight << m_layout.fullWidth << m_layout.fullHeight;
    } else {
        m_currentImageHeight = m_image.height();
    }
    // A body that is no image is a failed download too.
    const QString result = m_image.isNull() ? QStringLiteral("failed") : QStringLiteral("success");
    const double ended = double(QDateTime::currentMSecsSinceEpoch());
    // Both callbacks are optional and are called for failed downloads as well; the record also
    // names the cache file and its type.
    if (m_variant.downloadRecord) {
        m_variant.downloadRecord(QJsonObject{
            {QStringLiteral("downLoadResult"), result},
            {QStringLiteral("coursewareUrl"), address},
            {QStringLiteral("fileName"), path},
            {QStringLiteral("fileType"), QStringLiteral("image")},
            {QStringLiteral("startDownLoadTime"), double(started)},
            {QStringLiteral("endDownLoadTime"), ended}});
    }
    if (m_variant.downloadReport) {
        m_variant.downloadReport(QJsonObject{
            {QStringLiteral("downLoadResult"), result},
            {QStringLiteral("coursewareUrl"), address},
            {QStringLiteral("startDownLoadTime"), double(started)},
            {QStringLiteral("endDownLoadTime"), ended}});
    }
    return m_image;
}

void GetOffsetImage::showSlice(const QImage &slice)
{
    {
        QMutexLocker lock(&m_slice->lock);
        m_slice->image = slice;
    }
    // Emitted after the lock is released, so a directly connected slot can call currentSlice()
    // without meeting a held lock.
    emit reShowOffsetImage(slice.width(), slice.height());
}

void GetOffsetImage::getOffSetImage(QString imageUrl, double offSetY)
{
    if (m_variant.keepSource) {
        getSourceWindow(imageUrl, offSetY);
        return;
    }
    const double y = std::fabs(offSetY);
    const double m = m_layout.midHeight;
    // The number identifies this request; a different counter value after the download means a
    // newer one came in during the wait.
    const quint64 request = ++m_pageRequest;
    const QImage img = downLoadImage(imageUrl);
    if (request != m_pageRequest) {
        qDebug().noquote() << "GetOffsetImage::getOffSetImage a newer page is shown, dropping" << imageUrl;
        // fetch has already replaced m_image, so the picture and height on show are put back.
        // Later scrolling would otherwise cut from the dropped page.
        m_image = m_shownImage;
        m_currentImageHeight = m_shownImageHeight;
        return;
    }
    // With a page area 500 high, an offset of -1.5 starts the band at row 750; the sign does not
    // matter. A page shorter than the area gives its own height.
    QImage slice = band(img, m * y, qMin<double>(img.height(), m));
    m_currentImageHeight = img.height();

    if (enlarged()) {
        const Layout &l = m_layout;
        // The whole page is stretched before the cut. With heights 500 and 750 a page of 1000
        // becomes 1500, and offset 1 starts at row 750.
        const QImage scaled = m > 0 ? stretched(m_image, l.fullWidth, m_image.height() * l.fullHeight / m) : QImage();
        slice = band(scaled, l.fullHeight * y, qMin<double>(scaled.height(), l.fullHeight));
        m_currentImageHeight = scaled.height();
    }
    // Kept for a later request that has to be dropped, so these lines must stay behind the counter
    // check.
    m_shownImage = m_image;
    m_shownImageHeight = m_currentImageHeight;
    showSlice(slice);
    emit sigCurrentImageHeight(m_currentImageHeight);
}

// Scrolls the page already loaded, without a download. The page height is not announced again, as
// it does not change.
void GetOffsetImage::getOffSetImage(double offSetY)
{
    if (m_variant.keepSource) {
        scrollSourceWindow(offSetY);
        return;
    }
    const double m = m_layout.midHeight;
    const double hi = m_image.height();
    if (m <= 0) {
        qWarning().noquote() << "GetOffsetImage::getOffSetImage no page-area height";
        showSlice(QImage());
        return;
    }
    // This variant takes the offset as it comes; past the end of the page the window shows the
    // zero pixels that band fills in.
    if (m_variant.unclampedWindow) {
        const double y = std::fabs(offSetY);
        qDebug().noquote() << "GetOffsetImage::getOffS111111etImage(" << offSetY << hi << m;
        QImage slice = band(m_image, m * y, qMin(hi, m));
        if (enlarged()) {
            const Layout &l = m_layout;
            const QImage scaled = stretched(m_image, l.fullWidth, hi * l.fullHeight / m);
            slice = band(scaled, l.fullHeight * y, qMin<double>(scaled.height(), l.fullHeight));
        }
        showSlice(slice);
        return;
    }
    double y = std::fabs(offSetY);
    double x = offSetY;
    // The largest offset that still fills the window: a page of 1250 in an area of 500 gives 1.5.
    const double last = hi / m - 1;
    if (y > last)
        x = last;
    if (x == 0 || m > hi)
        y = 0;
    else
        y = std::fabs(x);
    qDebug().noquote() << "GetOffsetImage::getOffS111111etImage(" << offSetY << hi << last;

    QImage slice = band(m_image, m * y, qMin(hi, m));
    if (enlarged()) {
        const Layout &l = m_layout;
        // The limit is worked out again for the enlarged view, whose window is fullHeight high.
        if (l.fullHeight > 0 && std::fabs(x) > m_currentImageHeight / l.fullHeight - 1)
            x = m_currentImageHeight / l.fullHeight - 1;
        const QImage scaled = stretched(m_image, l.fullWidth, hi * l.fullHeight / m);
        slice = band(scaled, l.fullHeight * std::fabs(x), qMin<double>(scaled.height(), l.fullHeight));
    }
    showSlice(slice);
}

// Does the work of getOffSetImage for a kept source. Rows are counted in source pixels, so
// page-area lengths are divided by the scale k.
void GetOffsetImage::getSourceWindow(const QString &imageUrl, double offSetY)
{
    const double y = std::fabs(offSetY);
    const Layout &l = m_layout;
    const quint64 request = ++m_pageRequest;
    const QImage img = downLoadImage(imageUrl);
    if (request != m_pageRequest) {
        qDebug().noquote() << "GetOffsetImage::getOffSetImage a newer page is shown, dropping" << imageUrl;
        m_image = m_shownImage;
        m_currentImageHeight = m_shownImageHeight;
        return;
    }
    const double k = sourceScale();
    QImage slice;
    if (k <= 0 || l.midHeight <= 0) {
        // No picture: nothing to scroll over, the board's own height rules.
        m_currentImageHeight = 0;
    } else {
        m_currentImageHeight = img.height() * k;
        // The number of source rows that fill the page area: a height of 500 at scale 2 needs 250
        // rows, or fewer if the picture is shorter.
        const double n = qMin<double>(img.height(), l.midHeight / k);
        // Cutting before stretching scales only the visible rows. In that example offset 1 takes
        // rows 250 to 499 and stretches them to 500.
        slice = stretched(band(img, l.midHeight * y / k, n), l.midWidth, n * k);
        if (enlarged()) {
            // The enlarged view stretches the whole picture first, and its height then becomes the
            // current page height.
            const QImage scaled = stretched(img, l.fullWidth, m_currentImageHeight * l.fullHeight / l.midHeight);
            slice = band(scaled, l.fullHeight * y, qMin<double>(scaled.height(), l.fullHeight));
            m_currentImageHeight = scaled.height();
        }
    }
    qDebug().noquote() << "tempHeightToGet" << m_imageBaseHeight << l.midHeight;
    m_shownImage = m_image;
    m_shownImageHeight = m_currentImageHeight;
    showSlice(slice);
    emit sigCurrentImageHeight(m_currentImageHeight);
}

void GetOffsetImage::scrollSourceWindow(double offSetY)
{
    const Layout &l = m_layout;
    const double m = l.midHeight;
    const double H = m_currentImageHeight;
    const double k = sourceScale();
    if (m <= 0 || k <= 0) {
        showSlice(QImage());
        return;
    }
    double y = offSetY;
    if (std::fabs(offSetY) > H / m - 1)
        y = H / m - 1;
    // On a page shorter than the area the limit above turns negative, so the window is put back to
    // the top.
    if (y == 0 || m > H)
        y = 0;
    const double n = qMin<double>(m_image.height(), m / k);
    QImage slice = stretched(band(m_image, m * std::fabs(y) / k, n), l.midWidth, n * k);
    if (enlarged() && l.fullHeight > 0) {
        if (std::fabs(y) > H / l.fullHeight - 1)
            y = H / l.fullHeight - 1;
        const QImage scaled = stretched(m_image, l.fullWidth, H * l.fullHeight / m);
        slice = band(scaled, l.fullHeight * std::fabs(y), qMin<double>(scaled.height(), l.fullHeight));
    }
    showSlice(slice);
}

// A zoomed view counts offsets in enlarged heights. They are divided by the rate and then limited;
// without zoom the offset keeps its size and only loses its sign.
double GetOffsetImage::zoomedOffsetY(double offsetY, double zoomRate)
{
    if (zoomRate > 1)
        return resetOffsetY(std::fabs(offsetY / zoomRate), zoomRate);
    return std::fabs(offsetY);
}

double GetOffsetImage::scrollTo(double offsetY, double zoomRate)
{
    // The window is shown from the divided offset. The return value is worked out separately and
    // may be limited differently from the window.
    getOffSetImage(zoomRate > 1 ? offsetY / zoomRate : offsetY);
    return zoomedOffsetY(offsetY, zoomRate);
}

double GetOffsetImage::resetOffsetY(double offsetY, double zoomRate)
{
    const double m = m_layout.midHeight;
    const double hi = pageHeight();
    // At a rate of exactly 1 the offset is returned before any limit is applied.
    if (zoomRate == 1.0)
        return std::fabs(offsetY);
    // Without a layout, or with a page shorter than the area, there is nothing to scroll. This
    // also keeps the division below from dividing by zero.
    if (offsetY == 0 || m > hi || m <= 0)
        return 0;
    double a = offsetY;
    // A page of 1250 in an area of 500 brings an offset of 2 down to 1.5.
    if (std::fabs(offsetY) > hi / m - 1)
        a = hi / m - 1;
    const double fullHeight = m_layout.fullHeight;
    // The enlarged window covers more of the same height: with a fullHeight of 1000 that 1.5 drops
    // further, to 0.25.
    if (enlarged() && fullHeight > 0 && std::fabs(a) > hi / fullHeight - 1)
        a = hi / fullHeight - 1;
    return a;
}
