#include "PainterBoard.h"

#include "classroom/board/BoardPainter.h"
#include "platform/os/DocumentsFolder.h"
#include "classroom/board/GetOffsetImage.h"
#include "player/core/LuDovirerazManagerAdapter.h"
#include "PlayerPageImages.h"
#include "player/core/PlayerValues.h"
#include "classroom/core/StudentData.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {
const QString kDefaultDoc = QStringLiteral("DEFAULT");

QColor colorOf(const QJsonValue &value)
{
    return QColor(QLatin1Char('#') + value.toString());
}

double numberOf(const QJsonValue &value)
{
    // Shapes carry their numbers as text; a number is taken as well.
    if (value.isString())
        return value.toString().toDouble();
    return value.toDouble();
}

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

// Recorded values far off the board paint nothing visible but would make the
// painter work on absurd coordinates.
double onBoard(double v)
{
    return qBound(-100.0, v, 100.0);
}
} // namespace

PainterBoard::PainterBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    m_pages.insert(kDefaultDoc, {BoardPage::blank()});
    m_currentDoc = kDefaultDoc;
    connect(this, &QQuickItem::widthChanged, this, &PainterBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &PainterBoard::onCtentsSizeChanged);
    freshCanvas();
    m_playTimer = new QTimer(this);
    m_playTimer->setSingleShot(true);
    connect(m_playTimer, &QTimer::timeout, this, &PainterBoard::play);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(m_clockIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &PainterBoard::incrementTime);
    DocumentsFolder::subFolder(QStringLiteral("Lumo"));
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    setPageImages(PlayerPageImages::instance());
}

PainterBoard::~PainterBoard()
{
    if (m_ownsCloudDisk)
        delete m_cloudDisk;
}

void PainterBoard::setPageImages(GetOffsetImage *images)
{
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (m_images)
        connect(m_images, &GetOffsetImage::sigCurrentImageHeight, this, &PainterBoard::sigCurrentImageHeight);
}

// ---- Loading ---------------------------------------------------------------

void PainterBoard::setData(const QString &lessonId, const QString &date, const QString &filePath,
                           const QString &trailName, int protocolType)
{
    m_lessonId = lessonId;
    m_date = date;
    m_filePath = filePath;
    m_trailName = trailName;
    m_protocolType = protocolType;
    loadTrailFile();
}

void PainterBoard::loadTrailFile()
{
    if (!m_lesson.load(m_filePath, m_trailName, m_protocolType))
        qDebug().noquote() << "open file error:file path = " + m_filePath + QLatin1Char('/') + m_trailName;
    emit sigSetTotalTime(m_lesson.totalTime);
}

// ---- Painting --------------------------------------------------------------

QImage PainterBoard::canvas() const
{
    return m_canvas;
}

void PainterBoard::freshCanvas()
{
    const QSize size(qMax(0, int(width())), qMax(0, int(height())));
    m_canvas = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(QColor(255, 255, 255, 0));
}

void PainterBoard::paint(QPainter *painter)
{
    if (m_canvas.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(QRect(0, 0, int(width()), int(height())), m_canvas);
}

double PainterBoard::mappedY(double y) const
{
    const double h = height();
    if (h <= 0)
        return y;
    const double image = m_images ? m_images->currentImageHeight() : 0;
    return (qMax(image, h) * y - h * m_offsetY) / h;
}

void PainterBoard::onCtentsSizeChanged()
{
    freshCanvas();
    StudentData *data = StudentData::gestance();
    data->midWidth = width();
    data->midHeight = height();
    if (m_images) {
        GetOffsetImage::Layout layout = m_images->layout();
        layout.midWidth = width();
        layout.midHeight = height();
        const double current = m_images->currentImageHeight();
        m_images->setLayout(layout);
        m_images->setCurrentImageHeight(current);
        m_images->setImageBaseHeight(height());
    }
    for (const CanvasStroke &stroke : qAsConst(m_canvasStrokes))
        drawStroke(stroke.text);
    qDebug() << "==TrailBoard::onCtentsSizeChanged==" << width() << height()
             << (m_images ? m_images->currentImageHeight() : 0.0);
    update();
}

void PainterBoard::lineStroke(const QVector<QPointF> &points, double width, const QColor &color, bool erase)
{
    QMutexLocker lock(&m_drawLock);
    const QSize size(qMax(0, int(this->width())), qMax(0, int(height())));
    if (m_canvas.size() != size && !size.isEmpty())
        m_canvas = m_canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    BoardPainter::stroke(m_canvas, QSizeF(this->width(), height()), points, width, color, erase, false);
    update();
}

void PainterBoard::drawStroke(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "play video json parse error:" + text;
        return;
    }
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QStringLiteral("cmd")).isString() || !o.value(QStringLiteral("content")).isObject())
        return;
    const QString cmd = o.value(QStringLiteral("cmd")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QSizeF item(width(), height());
    const QColor color = colorOf(content.value(QStringLiteral("color")));

    if (cmd == QLatin1String("trail")) {
        const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
        QVector<QPointF> points;
        points.reserve(pts.size() / 2);
        for (int i = 0; i + 1 < pts.size(); i += 2) {
            const double x = pts.at(i).toDouble() / 1000000.0;
            const double y = mappedY(pts.at(i + 1).toDouble() / 1000000.0);
            if (isFiniteValue(x) && isFiniteValue(y))
                points.append(QPointF(onBoard(x), onBoard(y)));
        }
        const double h = height();
        const double penWidth = h > 0 ? StudentData::gestance()->midHeight
                                            * (content.value(QStringLiteral("width")).toDouble() / 1000000.0) / h
                                      : 0;
        lineStroke(points, isFiniteValue(penWidth) ? qBound(0.0, penWidth, 1.0) : 0, color, content.value(QStringLiteral("type")).toInt() != 1);
    } else if (cmd == QLatin1String("ellipse")) {
        const QRectF rect(numberOf(content.value(QStringLiteral("rectX"))),
                          mappedY(numberOf(content.value(QStringLiteral("rectY")))),
                          numberOf(content.value(QStringLiteral("rectWidth"))),
                          numberOf(content.value(QStringLiteral("rectHeight"))));
        const double angle = numberOf(content.value(QStringLiteral("angle")));
        if (isFiniteValue(rect.x()) && isFiniteValue(rect.y()) && isFiniteValue(rect.width()) && isFiniteValue(rect.height()) && isFiniteValue(angle)
            && qMax(qMax(std::fabs(rect.x()), std::fabs(rect.y())), qMax(std::fabs(rect.width()), std::fabs(rect.height()))) <= 100)
            BoardPainter::ellipse(m_canvas, item, rect, 0.00099, color, angle);
        update();
    } else if (cmd == QLatin1String("polygon")) {
        QVector<QPointF> points;
        for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
            const double x = numberOf(p.toObject().value(QStringLiteral("x")));
            const double y = mappedY(numberOf(p.toObject().value(QStringLiteral("y"))));
            if (isFiniteValue(x) && isFiniteValue(y))
                points.append(QPointF(onBoard(x), onBoard(y)));
        }
        if (!points.isEmpty()) {
            BoardPainter::polyline(m_canvas, item, points, 0.001, color, false);
            update();
        }
    }
}

void PainterBoard::drawPage(BoardPage page)
{
    freshCanvas();
    const double midHeight = StudentData::gestance()->midHeight;
    if (m_images)
        m_images->setCurrentImageHeight(height());
    if (page.height < 1) {
        m_offsetY = 0;
        page.offsetY = 0;
        if (m_images)
            m_images->setCurrentImageHeight(midHeight * page.height);
    } else if (page.height == 1) {
        m_offsetY = 0;
        page.offsetY = 0;
        if (m_images) {
            m_images->setCurrentImageHeight(midHeight);
            const QString q = page.questionId;
            if (!q.isEmpty() && q != QLatin1String("-1") && q != QLatin1String("-2"))
                m_images->setCurrentImageHeight(m_currentImgHeight);
        }
    }
    emit sigZoomInOut(0, page.offsetY, 1.0);
    for (const PlaybackRecord &trail : qAsConst(page.trails)) {
        m_canvasStrokes.append({trail.text, QStringLiteral("temp"), trail.spare});
        drawStroke(trail.text);
    }
    emit changeBgimg(page.bgUrl, page.width, page.height, page.questionId);
    update();
}

BoardPage PainterBoard::currentPageCopy() const
{
    const QList<BoardPage> doc = m_pages.value(m_currentDoc);
    // A page past the document's end (a document without its images) shows blank.
    return m_currentPage >= 0 && m_currentPage < doc.size() ? doc.at(m_currentPage) : BoardPage::blank();
}

void PainterBoard::redraw()
{
    drawPage(currentPageCopy());
}

void PainterBoard::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    Q_UNUSED(offsetX)
    Q_UNUSED(zoomRate)
    m_offsetY = std::fabs(offsetY);
    if (m_images)
        m_images->getOffSetImage(m_offsetY);
    onCtentsSizeChanged();
}

void PainterBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_images)
        return;
    m_images->setImage(QImage());
    m_offsetY = offsetY;
    m_images->getOffSetImage(imageUrl, offsetY);
}

QUrl PainterBoard::mediaUrl(const QString &pathOrUrl) const
{
    if (pathOrUrl.isEmpty())
        return QUrl();
    const QUrl url(pathOrUrl);
    // One letter before ":" is a drive, not a scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}

void PainterBoard::setCurrentImgHeight(double height)
{
    m_currentImgHeight = height;
    if (m_images)
        m_images->setCurrentImageHeight(height);
}

// ---- Records ---------------------------------------------------------------

void PainterBoard::executeRecord(const QString &text, const QString &uid, qint64 ts)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) {
        qDebug().noquote() << "json 解析错误:" + text;
        return;
    }
    const QJsonObject o = doc.object();
    const QString domain = o.value(QStringLiteral("domain")).toString();
    const QString cmd = o.value(QStringLiteral("cmd")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();

    if (m_protocolType == 1) {
        if (domain == QLatin1String("draw") && cmd == QLatin1String("trail"))
            onTrail(text, uid);
        return;
    }
    if (m_protocolType != 2)
        return;

    if (cmd == QLatin1String("trail")) {
        onTrail(text, uid);
    } else if (cmd == QLatin1String("doc")) {
        onDoc(content);
    } else if (cmd == QLatin1String("page")) {
        onPage(content);
    } else if (cmd == QLatin1String("zoom")) {
        const double offsetY = content.value(QStringLiteral("offsetY")).toDouble() / 1000000.0;
        qDebug() << "===offsetY===" << offsetY;
        emit sigZoomInOut(content.value(QStringLiteral("offsetX")).toDouble(), offsetY,
                          content.value(QStringLiteral("ratio")).toInt());
    } else if (cmd == QLatin1String("reward")) {
        if (PlayerValues::userType() == QLatin1String("TEA"))
            emit sigReward();
        if (content.value(QStringLiteral("uid")).toString() == PlayerValues::userId())
            emit sigReward();
    } else if (cmd == QLatin1String("roll")) {
        emit sigRoll(content);
    } else if (cmd == QLatin1String("responder")) {
        emit sigResponder(content);
    } else if (cmd == QLatin1String("timer")) {
        emit sigTimer(content);
    } else if (cmd == QLatin1String("operation")) {
        onOperation(PlaybackLesson::uidText(o.value(QStringLiteral("uid"))), content);
    } else if (cmd == QLatin1String("point")) {
        const double x = content.value(QStringLiteral("x")).toDouble() / 1000000.0;
        const double y = mappedY(content.value(QStringLiteral("y")).toDouble() / 1000000.0);
        emit sigCursorPointer(width() * x, height() * y);
    } else if (cmd == QLatin1String("av")) {
        onAv(content, ts);
    } else if (cmd == QLatin1String("playAnimation")) {
        const int step = content.value(QStringLiteral("step")).toInt();
        m_animations.append({content.value(QStringLiteral("dockId")).toString(), QStringLiteral("3"),
                             QString::number(content.value(QStringLiteral("pageNo")).toInt()), QString(), step});
        emit sigPlayAnimation(content.value(QStringLiteral("pageId")).toString(), step);
    }
}

void PainterBoard::onTrail(const QString &text, const QString &uid)
{
    QList<BoardPage> &doc = m_pages[m_currentDoc];
    if (m_currentPage >= 0 && m_currentPage < doc.size()) {
        PlaybackRecord record;
        record.text = text;
        record.uid = uid;
        doc[m_currentPage].trails.append(record);
    }
    m_canvasStrokes.append({text, QStringLiteral("temp"), QString::number(m_currentPage)});
    drawStroke(text);
}

QJsonArray PainterBoard::cloudImages(const QString &dockId)
{
    // The answer is the same for the whole run: a seek's replay asks no more.
    auto known = m_cloudAnswers.constFind(dockId);
    if (known != m_cloudAnswers.constEnd())
        return known.value();
    if (!m_cloudDisk) {
        m_cloudDisk = new LuDovirerazManagerAdapter();
        m_ownsCloudDisk = true;
    }
    const QJsonArray images = m_cloudDisk->getCloudDiskFileInfo(dockId)
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("images"))
                                  .toArray();
    m_cloudAnswers.insert(dockId, images);
    return images;
}

void PainterBoard::onDoc(const QJsonObject &content)
{
    const QString dockId = content.value(QStringLiteral("dockId")).toString();
    m_docType = content.value(QStringLiteral("docType")).toInt();
    m_h5Url = content.value(QStringLiteral("h5Url")).toString();
    emit sigSynCoursewareType(m_docType, m_h5Url, PlayerValues::token());

    const QJsonArray urls = content.contains(QStringLiteral("urls")) ? content.value(QStringLiteral("urls")).toArray()
                                                                     : cloudImages(dockId);
    auto appendImages = [&urls](QList<BoardPage> &doc) {
        for (const QJsonValue &url : urls)
            doc.append(BoardPage::image(url.toString()));
    };

    if (m_pages.contains(kDefaultDoc)) {
        QList<BoardPage> doc = m_pages.take(kDefaultDoc);
        m_currentDoc = dockId;
        m_currentPage = doc.size();
        appendImages(doc);
        m_pages.insert(dockId, doc);
    } else if (m_pages.contains(dockId)) {
        m_currentDoc = dockId;
        m_currentPage = m_savedPageIndex.value(dockId, 0);
    } else {
        QList<BoardPage> doc{BoardPage::blank()};
        m_savedPageIndex.insert(m_currentDoc, m_currentPage);
        m_currentDoc = dockId;
        m_currentPage = 1;
        appendImages(doc);
        m_pages.insert(dockId, doc);
    }
    m_canvasStrokes.clear();
    redraw();
    if (m_docType == 3)
        sendH5Sync();
}

void PainterBoard::onPage(const QJsonObject &content)
{
    m_canvasStrokes.clear();
    QList<BoardPage> &doc = m_pages[m_currentDoc];
    const int type = content.value(QStringLiteral("type")).toInt();
    if (type == 1) {
        const int last = qMax(0, doc.size() - 1);
        m_currentPage = qMin(qMax(0, content.value(QStringLiteral("pageNo")).toInt()), last);
        redraw();
        if (m_docType == 3)
            emit sigSynCoursewarePage(m_currentPage);
    } else if (type == 2) {
        m_currentPage = qBound(0, m_currentPage + 1, doc.size());
        doc.insert(m_currentPage, BoardPage::blank());
        redraw();
        if (m_docType == 3)
            emit sigPageOpera(QStringLiteral("add"));
    } else if (type == 3) {
        if (doc.size() <= 1) {
            doc = {BoardPage::blank()};
            return;
        }
        if (m_currentPage >= 0 && m_currentPage < doc.size())
            doc.removeAt(m_currentPage);
        if (m_currentPage > doc.size() - 1)
            m_currentPage = doc.size() - 1;
        redraw();
        if (m_docType == 3)
            emit sigPageOpera(QStringLiteral("delete"));
    }
}

void PainterBoard::onOperation(const QString &uid, const QJsonObject &content)
{
    const int type = content.value(QStringLiteral("type")).toInt();
    if (type == 1) {
        m_canvasStrokes.clear();
        BoardPage page = currentPageCopy();
        for (int i = page.trails.size() - 1; i >= 0; --i) {
            if (page.trails.at(i).uid == uid)
                page.trails.removeAt(i);
        }
        drawPage(page);
    } else if (type == 2) {
        m_canvasStrokes.clear();
        QList<BoardPage> &doc = m_pages[m_currentDoc];
        if (m_currentPage >= 0 && m_currentPage < doc.size()) {
            QVector<PlaybackRecord> &trails = doc[m_currentPage].trails;
            for (int i = trails.size() - 1; i >= 0; --i) {
                if (trails.at(i).uid == uid) {
                    trails.removeAt(i);
                    break;
                }
            }
        }
        redraw();
    }
}

void PainterBoard::onAv(const QJsonObject &content, qint64 ts)
{
    const QString dockId = content.value(QStringLiteral("dockId")).toString();
    QString kind;
    if (m_avPaths.contains(dockId)) {
        m_avUrl = m_avPaths.value(dockId);
        kind = m_avUrl.mid(m_avUrl.lastIndexOf(QLatin1Char('.')) + 1);
    } else {
        m_avUrl = content.value(QStringLiteral("path")).toString();
        m_avPaths.insert(dockId, m_avUrl);
        kind = content.value(QStringLiteral("suffix")).toString();
    }
    // Case-sensitive, as the classroom recorded it.
    auto has = [&kind](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (kind.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (has({"mp3", "wma", "wav"}))
        m_vaType = QStringLiteral("audio");
    else if (has({"mp4", "avi", "wmv", "rmvb"}))
        m_vaType = QStringLiteral("video");
    switch (content.value(QStringLiteral("flag")).toInt(-1)) {
    case 0:
        m_controlType = QStringLiteral("play");
        break;
    case 1:
        m_controlType = QStringLiteral("pause");
        break;
    case 2:
        m_controlType = QStringLiteral("stop");
        break;
    default:
        break;
    }
    m_startTime = QString::number(content.value(QStringLiteral("time")).toInt());
    m_avTs = ts;
}

void PainterBoard::sendH5Sync()
{
    if (m_docType != 3)
        return;
    // Steps of this document only: another whose id merely contains it is another document.
    QMap<QString, int> steps;
    for (const CachedAnimation &a : qAsConst(m_animations)) {
        if (a.dockId == m_currentDoc)
            steps.insert(a.pageNo, a.step);
    }
    QJsonArray pageInfos;
    const QList<BoardPage> doc = m_pages.value(m_currentDoc);
    for (int i = 0; i < doc.size(); ++i) {
        pageInfos.append(QJsonObject{{QStringLiteral("courseWareType"), doc.at(i).kind},
                                     {QStringLiteral("pageNo"), i},
                                     {QStringLiteral("url"), QString()},
                                     {QStringLiteral("currentAnimStep"), steps.value(QString::number(i), 0)}});
    }
    const QJsonObject info{{QStringLiteral("lessonId"), StudentData::gestance()->m_lessonId},
                           {QStringLiteral("h5Url"), m_h5Url},
                           {QStringLiteral("courseWareId"), m_currentDoc},
                           {QStringLiteral("courseWareType"), m_docType},
                           {QStringLiteral("currentPageNo"), m_currentPage},
                           {QStringLiteral("pageInfos"), pageInfos}};
    emit sigSynCoursewareInfo(info);
    qDebug().noquote() << "====AAAA====" << QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact));
}

void PainterBoard::resetBoard()
{
    m_canvasStrokes.clear();
    m_pages.clear();
    m_pages.insert(kDefaultDoc, {BoardPage::blank()});
    m_currentDoc = kDefaultDoc;
    m_currentPage = 0;
    m_recIndex = -1;
    emit sigSynCoursewareType(0, QString(), PlayerValues::token());
    emit changeBgimg(QString(), 1.0, 1.0, QString());
    freshCanvas();
    update();
    m_animations.clear();
}

// ---- Timeline --------------------------------------------------------------

void PainterBoard::setClockIntervalMs(int ms)
{
    m_clockIntervalMs = qMax(1, ms);
    m_clockTimer->setInterval(m_clockIntervalMs);
}

bool PainterBoard::isPlaying() const
{
    return m_playTimer->isActive();
}

bool PainterBoard::isClockRunning() const
{
    return m_clockTimer->isActive();
}

void PainterBoard::startPlayTimer(qint64 lessonMs)
{
    // Delays are computed in 64 bits and clamped to what a timer takes.
    const qint64 ms = qBound<qint64>(0, lessonMs, std::numeric_limits<int>::max());
    m_lastDelayMs = ms;
    const qint64 scaled = ms * m_clockIntervalMs / 1000;
    m_playTimer->start(int(qBound<qint64>(0, scaled, std::numeric_limits<int>::max())));
}

PlaybackRecord PainterBoard::advance()
{
    ++m_recIndex;
    while (m_segIndex >= 0 && m_segIndex < m_lesson.segments.size()) {
        if (m_recIndex < m_lesson.segments.at(m_segIndex).size())
            return m_lesson.segments.at(m_segIndex).at(m_recIndex);
        m_recIndex = 0;
        ++m_segIndex;
    }
    return PlaybackRecord();
}

void PainterBoard::toStopped()
{
    m_playTimer->stop();
    m_clockTimer->stop();
    m_segIndex = 0;
    m_recIndex = -1;
    m_currentTime = 0;
    emit sigSetCurrentTime(0);
}

void PainterBoard::endOfLesson()
{
    if (m_currentTime < m_lesson.totalTime)
        return;
    toStopped();
    emit sigChangePlayBtnStatus(0);
    resetBoard();
}

void PainterBoard::play()
{
    if (m_busy) {
        m_playPending = true;
        return;
    }
    m_busy = true;
    m_playTimer->stop();
    m_lastDelayMs = -1;
    const PlaybackRecord r = advance();
    if (r.uid.isEmpty()) {
        m_busy = false;
        endOfLesson();
        return;
    }
    const QVector<PlaybackRecord> &segment = m_lesson.segments.at(m_segIndex);
    if (m_recIndex == 0) {
        emit sigPlayerAudio(m_lesson.audioFiles.value(m_segIndex));
        emit sigPlayer();
        m_clockTimer->start();
    }
    if (m_recIndex == segment.size() - 1) {
        startPlayTimer(0);
    } else {
        const PlaybackRecord &next = segment.at(m_recIndex + 1);
        if (!next.uid.isEmpty()) {
            startPlayTimer(next.ts - r.ts);
            qDebug() << "sleepTime::" << m_lastDelayMs;
        }
    }
    if (!m_clockTimer->isActive())
        m_clockTimer->start();

    executeRecord(r.text, r.uid, r.ts);
    update();
    m_busy = false;
    if (m_playPending) {
        m_playPending = false;
        if (!m_playTimer->isActive())
            m_playTimer->start(0);
    }

    if (!m_mediaEnabled)
        return;
    if (m_askMediaOnce && !m_avUrl.isEmpty()) {
        emit sigPlayMediaTips();
        pause();
        m_askMediaOnce = false;
        return;
    }
    // Seconds: the recorded "time" of the last "av" record and the seconds since it.
    m_mediaStart = m_startTime.toLongLong() + (r.ts - m_avTs) / 1000;
    emit sigPlayerMedia(QString::number(m_mediaStart), m_vaType, m_avUrl, m_controlType);
    m_lastAvUrl = m_avUrl;
    endOfLesson();
}

void PainterBoard::pause()
{
    m_playTimer->stop();
    m_clockTimer->stop();
}

void PainterBoard::stop()
{
    toStopped();
    resetBoard();
}

void PainterBoard::incrementTime()
{
    ++m_currentTime;
    emit sigSetCurrentTime(m_currentTime);
    // The last record may come before the clock reaches the total: the lesson
    // ends when it does.
    if (!m_busy && !m_playTimer->isActive() && m_segIndex >= m_lesson.segments.size())
        endOfLesson();
}

void PainterBoard::setMediaStatus(bool mediaStatus)
{
    m_mediaEnabled = mediaStatus;
    if (mediaStatus)
        emit sigPlayerMedia(QString::number(m_mediaStart), m_vaType, m_avUrl, m_controlType);
}

void PainterBoard::seekTime(int rate)
{
    if (m_busy)
        return;
    m_playTimer->stop();
    m_clockTimer->stop();
    m_currentTime = qMax(0, rate);
    m_lastAvUrl.clear();
    m_controlType.clear();
    m_avUrl.clear();
    onCtentsSizeChanged();
    m_animations.clear();
    start();
}

void PainterBoard::start()
{
    if (m_busy)
        return;
    const int t = m_currentTime;
    if (t <= 0) {
        m_currentTime = 0;
        m_segIndex = 0;
        m_recIndex = -1;
        m_canvasStrokes.clear();
        onCtentsSizeChanged();
        startPlayTimer(0);
        m_clockTimer->start();
        emit sigZoomInOut(0, 0, 0);
        resetBoard();
        if (m_docType == 3)
            sendH5Sync();
        return;
    }

    // Segment c holds t when S(c - 1) <= t < S(c); a boundary starts the next segment.
    const QList<int> &durations = m_lesson.segmentDurations;
    int c = -1;
    qint64 before = 0;
    for (int i = 0; i < durations.size() && i < m_lesson.segments.size(); ++i) {
        if (before <= t && t < before + durations.at(i)) {
            c = i;
            break;
        }
        before += durations.at(i);
    }
    if (c < 0) {
        toStopped();
        emit sigChangePlayBtnStatus(0);
        resetBoard();
        return;
    }

    m_busy = true;
    m_segIndex = c;
    const qint64 off = t - before;
    const QVector<PlaybackRecord> &segment = m_lesson.segments.at(c);
    // Every seek starts from a reset board and replays the lesson up to the target.
    resetBoard();
    for (int i = 0; i < c; ++i)
        for (const PlaybackRecord &r : m_lesson.segments.at(i))
            executeRecord(r.text, r.uid, r.ts);

    qint64 delay = 0;
    if (segment.size() > 1) {
        const qint64 target = off * 1000 + segment.first().ts;
        int k = segment.size() - 1; // after the last record: resume after it
        for (int i = 0; i + 1 < segment.size(); ++i) {
            if (segment.at(i).ts <= target && target <= segment.at(i + 1).ts) {
                k = i;
                break;
            }
        }
        for (int i = 0; i <= k; ++i)
            executeRecord(segment.at(i).text, segment.at(i).uid, segment.at(i).ts);
        m_recIndex = k;
        if (k + 1 < segment.size())
            delay = segment.at(k + 1).ts - target;
    } else {
        m_recIndex = -1;
    }
    redraw();
    update();
    const QString audio = c < m_lesson.audioFiles.size() ? m_lesson.audioFiles.at(c) : m_lesson.audioFiles.value(
                                                                                        m_lesson.audioFiles.size() - 1);
    emit sigPlayerAudio(audio);
    emit sigPlayer();
    emit sigSeek(off);
    m_busy = false;
    m_playPending = false;
    startPlayTimer(delay);
    m_clockTimer->start();
    if (m_docType == 3)
        sendH5Sync();
}
