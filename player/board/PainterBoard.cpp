/*
 * Replays a recorded lesson on a canvas. play takes one record at a time, executeRecord applies it
 * to the pages in m_pages, and a timer waits out the gap to the next record while a second one
 * counts lesson seconds. A seek resets the board, replays the records up to the target while
 * holding back signals, then shows the state reached. Strokes gather in m_shown and are painted
 * directly or, in large batches, on a worker thread whose result is used only while its generation
 * is current. m_busy keeps calls that arrive during a record or a seek from interleaving with it.
 */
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

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Key of the pages that exist before the first "doc" record; onDoc moves them into the first real
// document.
const QString kDefaultDoc = QStringLiteral("DEFAULT");

QColor colorOf(const QJsonValue &value)
{
    // The text is taken as bare hex digits: "ff0000" becomes "#ff0000".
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
    // Clamping keeps a stroke's point instead of losing it. A NaN has no place in the range, so
    // callers test isFiniteValue first.
    return qBound(-100.0, v, 100.0);
}
} // namespace

PainterBoard::PainterBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A blank page exists from the start, so strokes recorded before any document have a page to
    // be stored on.
    m_pages.insert(kDefaultDoc, {BoardPage::blank()});
    m_currentDoc = kDefaultDoc;
    connect(this, &QQuickItem::widthChanged, this, &PainterBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &PainterBoard::onCtentsSizeChanged);
    freshCanvas();
    m_playTimer = new QTimer(this);
    // Single shot, because the gap differs from record to record: play arms it anew each time.
    m_playTimer->setSingleShot(true);
    connect(m_playTimer, &QTimer::timeout, this, &PainterBoard::play);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(m_clockIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &PainterBoard::incrementTime);
    m_jobTimer = new QTimer(this);
    m_jobTimer->setSingleShot(true);
    connect(m_jobTimer, &QTimer::timeout, this, &PainterBoard::startPaintJob);
    m_painterThread.setMaxThreadCount(1);
    DocumentsFolder::subFolder(QStringLiteral("Lumo"));
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    setPageImages(PlayerPageImages::instance());
}

PainterBoard::~PainterBoard()
{
    // Its answer is posted to this board.
    m_liveGeneration->store(-1);
    // A running job holds a pointer to this board, so the pool must be empty before the members
    // go. The store above makes the job's generation checks fail, so it skips the steps it has not
    // begun and the wait is shorter.
    m_painterThread.waitForDone();
    if (m_ownsCloudDisk)
        delete m_cloudDisk;
}

void PainterBoard::setPageImages(GetOffsetImage *images)
{
    // The former source is disconnected so that its height changes no longer reach the window. The
    // board does not own the images and also works with null; the users of m_images check for it.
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

// A failed load is only logged, and the total time is announced either way. Position, pages and
// timers are left as they are; start or stop resets those.
void PainterBoard::loadTrailFile()
{
    if (!m_lesson.load(m_filePath, m_trailName, m_protocolType))
        qDebug().noquote() << "open file error:file path = " + m_filePath + QLatin1Char('/') + m_trailName;
    emit sigSetTotalTime(m_lesson.totalTime);
}

// ---- Painting --------------------------------------------------------------

namespace {
// From this many strokes at once the painting goes to the worker thread.
constexpr int kPaintedAside = 256;

// One stroke record as the canvas paints it.
struct Shape
{
    // Nothing marks a record that paints nothing, such as malformed JSON or an unknown command. It
    // still takes its slot, so that shapes and texts keep the same indexes; paintShapes passes
    // over it.
    enum Kind { Nothing, Line, Ellipse } kind = Nothing;
    BoardPainter::Line line;
    QRectF rect;
    double angle = 0;
    QColor color;
};

double mapY(double y, double itemHeight, double imageHeight, double offsetY)
{
    // Turns a fraction of the content height into a fraction of the item height, less the scroll
    // offset, which is itself in item heights. Item 500, image 1000, offset 0.5, y 0.75: (1000 *
    // 0.75 - 500 * 0.5) / 500 = 1.0, the item's bottom edge. An image shorter than the item counts
    // as item height. Without a height y is returned as it is, to avoid dividing by zero.
    if (itemHeight <= 0)
        return y;
    return (qMax(imageHeight, itemHeight) * y - itemHeight * offsetY) / itemHeight;
}

void paintShapes(QImage &surface, const QSizeF &item, const QVector<Shape> &shapes)
{
    // Consecutive lines are collected and painted in one call. An ellipse ends the run first, so
    // that shapes land on the surface in recorded order and later ones cover earlier ones.
    QVector<BoardPainter::Line> run;
    auto flush = [&] {
        BoardPainter::lines(surface, item, run);
        run.clear();
    };
    for (const Shape &s : shapes) {
        if (s.kind == Shape::Line) {
            run.append(s.line);
        } else if (s.kind == Shape::Ellipse) {
            flush();
            BoardPainter::ellipse(surface, item, s.rect, 0.00099, s.color, s.angle);
        }
    }
    flush();
}

// Thread-safe: reads nothing of the board.
Shape shapeOf(const QString &text, double itemWidth, double itemHeight, double imageHeight, double offsetY,
                     double midHeight)
{
    Shape shape;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "play video json parse error:" + text;
        return shape;
    }
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QStringLiteral("cmd")).isString() || !o.value(QStringLiteral("content")).isObject())
        return shape;
    const QString cmd = o.value(QStringLiteral("cmd")).toString();
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QSizeF item(itemWidth, itemHeight);
    const QColor color = colorOf(content.value(QStringLiteral("color")));
    auto mappedY = [&](double y) { return mapY(y, itemHeight, imageHeight, offsetY); };

    if (cmd == QLatin1String("trail")) {
        const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
        QVector<QPointF> points;
        points.reserve(pts.size() / 2);
        // Coordinates come as x, y pairs in millionths: 500000, 250000 is x 0.5 and y 0.25 before
        // the scroll mapping. An odd last value has no partner and is left out.
        for (int i = 0; i + 1 < pts.size(); i += 2) {
            const double x = pts.at(i).toDouble() / 1000000.0;
            const double y = mappedY(pts.at(i + 1).toDouble() / 1000000.0);
            if (isFiniteValue(x) && isFiniteValue(y))
                points.append(QPointF(onBoard(x), onBoard(y)));
        }
        // The recorded width is in millionths of midHeight and is converted to a fraction of the
        // item height. A width of 2000 with midHeight 600 and item height 300 gives 600 * 0.002 /
        // 300 = 0.004.
        const double penWidth = itemHeight > 0
                                    ? midHeight * (content.value(QStringLiteral("width")).toDouble() / 1000000.0) / itemHeight
                                    : 0;
        shape.kind = Shape::Line;
        shape.line = BoardPainter::strokeLine(item, points, isFiniteValue(penWidth) ? qBound(0.0, penWidth, 1.0) : 0,
                                              color, content.value(QStringLiteral("type")).toInt() != 1, false);
    } else if (cmd == QLatin1String("ellipse")) {
        const QRectF rect(numberOf(content.value(QStringLiteral("rectX"))),
                          mappedY(numberOf(content.value(QStringLiteral("rectY")))),
                          numberOf(content.value(QStringLiteral("rectWidth"))),
                          numberOf(content.value(QStringLiteral("rectHeight"))));
        const double angle = numberOf(content.value(QStringLiteral("angle")));
        // An ellipse beyond the limit is dropped, not clamped like the points of a line, since
        // clamping its rectangle would change its form.
        if (isFiniteValue(rect.x()) && isFiniteValue(rect.y()) && isFiniteValue(rect.width()) && isFiniteValue(rect.height()) && isFiniteValue(angle)
            && qMax(qMax(std::fabs(rect.x()), std::fabs(rect.y())), qMax(std::fabs(rect.width()), std::fabs(rect.height()))) <= 100) {
            shape.kind = Shape::Ellipse;
            shape.rect = rect;
            shape.angle = angle;
            shape.color = color;
        }
    } else if (cmd == QLatin1String("polygon")) {
        QVector<QPointF> points;
        for (const QJsonValue &p : content.value(QStringLiteral("trail")).toArray()) {
            const double x = numberOf(p.toObject().value(QStringLiteral("x")));
            const double y = mappedY(numberOf(p.toObject().value(QStringLiteral("y"))));
            if (isFiniteValue(x) && isFiniteValue(y))
                points.append(QPointF(onBoard(x), onBoard(y)));
        }
        if (!points.isEmpty()) {
            // The points as they are, however few: an outline, not a pen stroke.
            shape.kind = Shape::Line;
            shape.line = BoardPainter::plainLine(item, points, 0.001, color, false);
        }
    }
    return shape;
}

QVector<Shape> shapesOf(const QVector<QString> &texts, int from, int to, double itemWidth, double itemHeight,
                        double imageHeight, double offsetY, double midHeight)
{
    QVector<Shape> shapes(qMax(0, to - from));
    // data() detaches the vector once, here. The parallel ranges then write through the plain
    // pointer and never touch the shared container itself.
    Shape *const out = shapes.data();
    // Each range fills only its own shapes.
    BoardPainter::inParallel(shapes.size(), [&, out](int begin, int end) {
        for (int i = begin; i < end; ++i)
            out[i] = shapeOf(texts.at(from + i), itemWidth, itemHeight, imageHeight, offsetY, midHeight);
    });
    return shapes;
}
} // namespace

QImage PainterBoard::canvas() const
{
    return m_canvas;
}

PainterBoard::StrokeMapping PainterBoard::mapping() const
{
    // A snapshot of everything the stroke mapping depends on, taken on the board's own thread, so
    // that a worker can map strokes without reading the board, the images or StudentData.
    StrokeMapping m;
    m.item = QSizeF(width(), height());
    m.imageHeight = m_images ? m_images->currentImageHeight() : 0;
    m.offsetY = m_offsetY;
    m.midHeight = StudentData::gestance()->midHeight;
    return m;
}

void PainterBoard::freshCanvas()
{
    // Canvas, m_shown and m_painted are cleared together because m_painted counts into m_shown.
    // m_canvasStrokes is left alone: it holds the strokes that onCtentsSizeChanged draws again
    // after this. A zero width or height gives a null image, which the painting code checks for.
    const QSize size(qMax(0, int(width())), qMax(0, int(height())));
    m_canvas = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(QColor(255, 255, 255, 0));
    m_shown.clear();
    m_painted = 0;
    // A painting under way is of the canvas cleared here.
    m_liveGeneration->store(++m_generation);
    m_jobWanted = false;
}

void PainterBoard::paint(QPainter *painter)
{
    if (m_canvas.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The canvas has whole-pixel size, so it is drawn into the item's size cut down to whole
    // pixels as well.
    painter->drawImage(QRect(0, 0, int(width()), int(height())), m_canvas);
}

double PainterBoard::mappedY(double y) const
{
    return mapY(y, height(), m_images ? m_images->currentImageHeight() : 0, m_offsetY);
}

void PainterBoard::onCtentsSizeChanged()
{
    // Also called when the size is unchanged, after a scroll or before a seek, to draw the strokes
    // again. The canvas has to be cleared first, as the loop below appends every stroke to m_shown
    // anew.
    freshCanvas();
    StudentData *data = StudentData::gestance();
    data->midWidth = width();
    data->midHeight = height();
    if (m_images) {
        GetOffsetImage::Layout layout = m_images->layout();
        layout.midWidth = width();
        layout.midHeight = height();
        // Read before setLayout and put back after it, so that the strokes are mapped with the
        // same image height as before the new layout.
        const double current = m_images->currentImageHeight();
        m_images->setLayout(layout);
        m_images->setCurrentImageHeight(current);
        m_images->setImageBaseHeight(height());
    }
    // Deferring turns the whole loop into one painting, which endDeferring may move to the worker;
    // otherwise each stroke would be painted by itself.
    beginDeferring();
    for (const CanvasStroke &stroke : qAsConst(m_canvasStrokes))
        drawStroke(stroke.text);
    endDeferring();
    qDebug() << "==TrailBoard::onCtentsSizeChanged==" << width() << height()
             << (m_images ? m_images->currentImageHeight() : 0.0);
    update();
}

void PainterBoard::drawStroke(const QString &text)
{
    // m_shown lists every stroke since the last clear, painted or not, so that a job can rebuild
    // the whole canvas. While deferring, the text is only collected.
    m_shown.append(text);
    if (m_deferring > 0)
        return;
    paintShown(m_shown.size() - 1);
}

void PainterBoard::endDeferring()
{
    // Deferring nests: a page drawn within a seek only lowers the count, and the outermost end
    // paints.
    if (--m_deferring > 0)
        return;
    const int from = m_painted;
    // Only unpainted strokes count: 300 shown with 200 painted leaves 100, which are painted right
    // here. 300 with none painted go to the worker. An empty canvas needs no worker.
    if (m_shown.size() - from < kPaintedAside || m_canvas.size().isEmpty()) {
        paintShown(from);
        return;
    }
    // Everything since the clear, at once: requests of the same moment (a
    // seek's end and the window's answers to it) are painted once.
    m_liveGeneration->store(++m_generation);
    // Counted as painted although the job has yet to run. A stroke that arrives now is painted by
    // itself on the present canvas, and again onto the job's image if it missed the job's copy.
    m_painted = m_shown.size();
    m_jobWanted = true;
    // A zero delay lets the current call finish first. Further clears and redraws within it then
    // lead to one job rather than several.
    m_jobTimer->start(0);
}

void PainterBoard::paintShown(int from)
{
    const int to = m_shown.size();
    // Set before the early return, so that m_painted matches m_shown even when there is nothing to
    // paint or no canvas to paint on.
    m_painted = to;
    if (from >= to)
        return;
    // Read even without a canvas: a bad stroke is logged when it is drawn.
    const StrokeMapping m = mapping();
    const QVector<Shape> shapes = shapesOf(m_shown, from, to, m.item.width(), m.item.height(), m.imageHeight,
                                           m.offsetY, m.midHeight);
    if (m_canvas.isNull())
        return;
    {
        QMutexLocker lock(&m_drawLock);
        const QSize size(qMax(0, int(width())), qMax(0, int(height())));
        if (m_canvas.size() != size && !size.isEmpty())
            m_canvas = m_canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        paintShapes(m_canvas, m.item, shapes);
    }
    update();
}

void PainterBoard::startPaintJob()
{
    // freshCanvas may have withdrawn the request after the timer was started.
    if (!m_jobWanted)
        return;
    if (m_jobRunning) {
        // The one painting at a time; this one follows it.
        return;
    }
    m_jobWanted = false;
    m_jobRunning = true;
    // Remembers how many strokes this job covers, so that finishPaintJob can add those that came
    // later.
    m_jobCount = m_shown.size();
    const int generation = m_generation;
    const StrokeMapping m = mapping();
    // The copy shares its data until the board appends to m_shown, which then detaches. The worker
    // keeps reading its own unchanged list.
    const QVector<QString> texts = m_shown;
    const QSize size = m_canvas.size();
    const std::shared_ptr<std::atomic<int>> live = m_liveGeneration;
    m_painterThread.start([this, generation, m, texts, size, live] {
        QImage image;
        // The generation is checked before parsing and again before painting, the two long steps.
        // An outdated job ends early with a null image but still reports back, because
        // m_jobRunning is cleared only there.
        if (live->load() == generation) {
            const QVector<Shape> shapes = shapesOf(texts, 0, texts.size(), m.item.width(), m.item.height(),
                                                   m.imageHeight, m.offsetY, m.midHeight);
            if (live->load() == generation) {
                image = QImage(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(255, 255, 255, 0));
                paintShapes(image, m.item, shapes);
            }
        }
        // The board waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, generation, image] { finishPaintJob(generation, image); }, Qt::QueuedConnection);
    });
}

void PainterBoard::finishPaintJob(int generation, const QImage &image)
{
    // Runs on the board's thread through the queued call. The flag is cleared even for an outdated
    // result, or no later job could ever start.
    m_jobRunning = false;
    if (generation == m_generation && !image.isNull()) {
        // The job painted everything from the last clear, so its image replaces the canvas rather
        // than being laid over it.
        m_canvas = image;
        // Strokes that came while it was painted.
        paintShown(m_jobCount);
        update();
    }
    // A request that came during the job starts now. sigCanvasPainted is sent only when no further
    // job follows, even if this result was discarded.
    if (m_jobWanted)
        startPaintJob();
    else if (!m_jobRunning)
        emit sigCanvasPainted();
}

void PainterBoard::drawPage(BoardPage page)
{
    // Takes the page by value, so the offset changes below do not reach the stored page. onDoc,
    // onPage and onOperation empty m_canvasStrokes before they come here, as the loop below only
    // appends to it.
    freshCanvas();
    const double midHeight = StudentData::gestance()->midHeight;
    if (m_images)
        m_images->setCurrentImageHeight(height());
    // Page height is in board heights: 0.5 with midHeight 600 gives an image height of 300. Pages
    // of up to one board height cannot scroll, so their offset is set to zero. A taller page keeps
    // its own offset and the item height set above.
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
            // A page with a question id other than "-1" and "-2" uses the height last given to
            // setCurrentImgHeight instead of the board's.
            if (!q.isEmpty() && q != QLatin1String("-1") && q != QLatin1String("-2"))
                m_images->setCurrentImageHeight(m_currentImgHeight);
        }
    }
    // The offset is copied out because the emitter may run much later, at the end of a replay,
    // when this page is gone.
    const double offsetY = page.offsetY;
    show(Shown::Zoom, [this, offsetY] { emit sigZoomInOut(0, offsetY, 1.0); });
    beginDeferring();
    for (const PlaybackRecord &trail : qAsConst(page.trails)) {
        m_canvasStrokes.append({trail.text, QStringLiteral("temp"), trail.spare});
        drawStroke(trail.text);
    }
    endDeferring();
    show(Shown::Background, [this, page] { emit changeBgimg(page.bgUrl, page.width, page.height, page.questionId); });
    update();
}

void PainterBoard::show(Shown kind, std::function<void()> emitter)
{
    // Outside a replay the signal goes out at once. During one, only the latest emitter of each
    // kind is kept and Dropped ones are discarded. The sequence number preserves the order of
    // these latest ones: zoom 1, background 2, zoom 3 ends as background, then zoom.
    if (!m_replaying) {
        emitter();
        return;
    }
    if (kind != Shown::Dropped)
        m_kept.insert(int(kind), {++m_keptSeq, std::move(emitter)});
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
    // The strokes have to be drawn again, since m_offsetY is part of their mapping. The sign of
    // the offset has been removed above, so -0.5 and 0.5 scroll alike.
    onCtentsSizeChanged();
}

void PainterBoard::getOffsetImage(QString imageUrl, double offsetY)
{
    if (!m_images)
        return;
    // The former page's image is cleared before the new one is asked for.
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
    // A relative path is made absolute against the working directory first, as fromLocalFile would
    // otherwise yield a relative URL. "C:/a.mp4" arrives here because its scheme has one letter.
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}

void PainterBoard::setCurrentImgHeight(double height)
{
    // Kept as well as passed on, because drawPage resets the image height and needs this value
    // again for question pages.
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

    // Protocol 1 knows nothing but strokes and also checks the domain. Protocol 2 goes by "cmd"
    // alone, and an unknown command is ignored.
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
        // offsetY is in millionths, so -500000 is sent as -0.5; offsetX is passed on as recorded.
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
        // Millionths of the board become item pixels: x 500000 on a width of 800 is 400. y goes
        // through the stroke mapping, so the pointer stays on the content it pointed at when the
        // page is scrolled.
        const double x = content.value(QStringLiteral("x")).toDouble() / 1000000.0;
        const double y = mappedY(content.value(QStringLiteral("y")).toDouble() / 1000000.0);
        emit sigCursorPointer(width() * x, height() * y);
    } else if (cmd == QLatin1String("av")) {
        onAv(content, ts);
    } else if (cmd == QLatin1String("playAnimation")) {
        const int step = content.value(QStringLiteral("step")).toInt();
        // Kept for sendH5Sync, which reports the step each page has reached.
        m_animations.append({content.value(QStringLiteral("dockId")).toString(), QStringLiteral("3"),
                             QString::number(content.value(QStringLiteral("pageNo")).toInt()), QString(), step});
        // A replay's end tells the courseware its steps at once.
        const QString pageId = content.value(QStringLiteral("pageId")).toString();
        show(Shown::Dropped, [this, pageId, step] { emit sigPlayAnimation(pageId, step); });
    }
}

void PainterBoard::onTrail(const QString &text, const QString &uid)
{
    // A stroke is stored twice: on its page, with the uid that onOperation looks for, and in
    // m_canvasStrokes for redrawing after a resize or scroll. With no page at the current index it
    // lives on the canvas only, until the next page is drawn.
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
        // Created on first need. The flag makes the destructor delete only an adapter made here,
        // not one set from elsewhere.
        m_cloudDisk = new LuDovirerazManagerAdapter();
        m_ownsCloudDisk = true;
    }
    // The lesson can receive timer events and seeks while this request waits; play, start and
    // seekTime look at m_busy for that reason.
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
    show(Shown::CoursewareType, [this, type = m_docType, url = m_h5Url] {
        emit sigSynCoursewareType(type, url, PlayerValues::token());
    });

    // The list is resolved before m_pages is looked at, so that no page list is held while
    // cloudImages waits.
    const QJsonArray urls = content.contains(QStringLiteral("urls")) ? content.value(QStringLiteral("urls")).toArray()
                                                                     : cloudImages(dockId);
    auto appendImages = [&urls](QList<BoardPage> &doc) {
        for (const QJsonValue &url : urls)
            doc.append(BoardPage::image(url.toString()));
    };

    if (m_pages.contains(kDefaultDoc)) {
        // The first document inherits the pages used so far and opens at its first image. With 2
        // pages so far and 3 urls it has 5 pages, and the current index is 2.
        QList<BoardPage> doc = m_pages.take(kDefaultDoc);
        m_currentDoc = dockId;
        m_currentPage = doc.size();
        appendImages(doc);
        m_pages.insert(dockId, doc);
    } else if (m_pages.contains(dockId)) {
        m_currentDoc = dockId;
        // A document seen before keeps its pages and strokes; its own urls are not appended again.
        // Without a saved index it opens at page 0.
        m_currentPage = m_savedPageIndex.value(dockId, 0);
    } else {
        // A new document gets a blank page at 0 and its images from 1 on. Without urls index 1
        // lies past the end, which currentPageCopy shows as blank.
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
        // The page number is clamped to the document: 9 in a document of 4 pages opens index 3,
        // and a negative one opens 0.
        const int last = qMax(0, doc.size() - 1);
        m_currentPage = qMin(qMax(0, content.value(QStringLiteral("pageNo")).toInt()), last);
        redraw();
        if (m_docType == 3)
            show(Shown::Dropped, [this, page = m_currentPage] { emit sigSynCoursewarePage(page); });
    } else if (type == 2) {
        // The new page goes right after the current one and becomes current: on index 1 of 3 pages
        // it is inserted at 2. The bound also permits appending at the end.
        m_currentPage = qBound(0, m_currentPage + 1, doc.size());
        doc.insert(m_currentPage, BoardPage::blank());
        redraw();
        if (m_docType == 3)
            show(Shown::Dropped, [this] { emit sigPageOpera(QStringLiteral("add")); });
    } else if (type == 3) {
        if (doc.size() <= 1) {
            doc = {BoardPage::blank()};
            return;
        }
        if (m_currentPage >= 0 && m_currentPage < doc.size())
            doc.removeAt(m_currentPage);
        // Normally the following page slides into the freed index. Removing the last one leaves
        // the index past the end: with 3 pages and index 2, it moves to 1.
        if (m_currentPage > doc.size() - 1)
            m_currentPage = doc.size() - 1;
        redraw();
        if (m_docType == 3)
            show(Shown::Dropped, [this] { emit sigPageOpera(QStringLiteral("delete")); });
    }
}

void PainterBoard::onOperation(const QString &uid, const QJsonObject &content)
{
    const int type = content.value(QStringLiteral("type")).toInt();
    if (type == 1) {
        m_canvasStrokes.clear();
        // The user's strokes are filtered from a copy for display; the page in m_pages keeps them.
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
            // Searched from the end, so only the user's newest stroke goes: with uids A, B, A, B,
            // removing for A takes index 2.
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
    // The first record for a dockId fixes its path. Later ones reuse it and take the kind from the
    // text after the last dot, "mp4" for "a.mp4", so they need no path or suffix of their own.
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
    // An unrecognised kind leaves m_vaType as it was, and a missing or unknown flag below likewise
    // leaves m_controlType.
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
    // The media position and the timestamp of its record are stored as a pair; play adds the time
    // passed since then. Nothing is sent from here, so a replay only updates the state.
    m_startTime = QString::number(content.value(QStringLiteral("time")).toInt());
    m_avTs = ts;
}

void PainterBoard::sendH5Sync()
{
    // A replay's end sends the state it reached.
    if (m_docType != 3 || m_replaying)
        return;
    // Steps of this document only: another whose id merely contains it is another document.
    QMap<QString, int> steps;
    // The list is in recorded order and insert overwrites, so the last step wins: steps 1 and then
    // 3 on page 2 report 3. Pages without an entry report 0.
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
    // advance increments before it reads, so -1 makes record 0 the next one. m_segIndex is left
    // alone because start has already chosen the segment when it calls this, and it sets
    // m_recIndex again after the replay.
    m_recIndex = -1;
    show(Shown::CoursewareType, [this] { emit sigSynCoursewareType(0, QString(), PlayerValues::token()); });
    show(Shown::Background, [this] { emit changeBgimg(QString(), 1.0, 1.0, QString()); });
    freshCanvas();
    update();
    m_animations.clear();
}

// ---- Timeline --------------------------------------------------------------

void PainterBoard::setClockIntervalMs(int ms)
{
    // This is the real length of one lesson second, for the clock and the record delays alike: 500
    // plays at double speed. At least 1 keeps the timer from firing without pause.
    m_clockIntervalMs = qMax(1, ms);
    m_clockTimer->setInterval(m_clockIntervalMs);
}

bool PainterBoard::isPlaying() const
{
    // True only while a next record is scheduled. After the last record the clock can still run
    // while this is false.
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
    // Holds the delay in lesson time, before scaling. A gap of 4000 at an interval of 500 starts
    // the timer with 2000. Timestamps that run backwards give 0.
    m_lastDelayMs = ms;
    const qint64 scaled = ms * m_clockIntervalMs / 1000;
    m_playTimer->start(int(qBound<qint64>(0, scaled, std::numeric_limits<int>::max())));
}

PlaybackRecord PainterBoard::advance()
{
    // Moves on to the next record and across empty segments: with sizes 2, 0 and 1, the record
    // after (0, 1) is (2, 0). Past the end, the default record's empty uid tells play that nothing
    // is left, and m_segIndex equals the number of segments, which incrementTime tests.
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
    // Rewinds the timeline only; stop, endOfLesson and start call resetBoard themselves to clear
    // the pages.
    m_playTimer->stop();
    m_clockTimer->stop();
    m_segIndex = 0;
    m_recIndex = -1;
    m_currentTime = 0;
    emit sigSetCurrentTime(0);
}

void PainterBoard::endOfLesson()
{
    // Records can run out before the recorded time does. The clock then goes on, and incrementTime
    // asks again with each tick.
    if (m_currentTime < m_lesson.totalTime)
        return;
    toStopped();
    emit sigChangePlayBtnStatus(0);
    resetBoard();
}

void PainterBoard::play()
{
    if (m_busy) {
        // The previous record is still being executed, so the call is remembered and made up for
        // once it is done.
        m_playPending = true;
        return;
    }
    m_busy = true;
    // play can also be called directly, with the timer still waiting; stopping it keeps the next
    // record from being taken early.
    m_playTimer->stop();
    m_lastDelayMs = -1;
    const PlaybackRecord r = advance();
    if (r.uid.isEmpty()) {
        m_busy = false;
        endOfLesson();
        return;
    }
    const QVector<PlaybackRecord> &segment = m_lesson.segments.at(m_segIndex);
    // Each segment has its own audio file, started with the segment's first record.
    if (m_recIndex == 0) {
        emit sigPlayerAudio(m_lesson.audioFiles.value(m_segIndex));
        emit sigPlayer();
        m_clockTimer->start();
    }
    if (m_recIndex == segment.size() - 1) {
        // The last record of a segment has no successor to time against, so play runs again at
        // once to move to the next segment or find the end.
        startPlayTimer(0);
    } else {
        const PlaybackRecord &next = segment.at(m_recIndex + 1);
        if (!next.uid.isEmpty()) {
            // Timestamps 5000 and 7500 give a delay of 2500. The timer is armed before the record
            // is executed, so time spent on it counts towards the gap rather than adding to it.
            startPlayTimer(next.ts - r.ts);
            qDebug() << "sleepTime::" << m_lastDelayMs;
        }
    }
    if (!m_clockTimer->isActive())
        m_clockTimer->start();

    executeRecord(r.text, r.uid, r.ts);
    update();
    m_busy = false;
    // A seek asked for during the record wins over a pending play call, since it restarts the
    // timeline itself.
    if (m_pendingSeek >= 0) {
        m_playPending = false;
        runPendingSeek();
        return;
    }
    if (m_playPending) {
        m_playPending = false;
        // An active timer already leads to the next play call, so the pending one needs no start
        // of its own.
        if (!m_playTimer->isActive())
            m_playTimer->start(0);
    }

    if (!m_mediaEnabled)
        return;
    if (m_askMediaOnce && !m_avUrl.isEmpty()) {
        // The first medium is not started unasked: the window is told and playback pauses. The
        // flag is cleared, so later records go straight to the media signal.
        emit sigPlayMediaTips();
        pause();
        m_askMediaOnce = false;
        return;
    }
    // Seconds: the recorded "time" of the last "av" record and the seconds since it.
    m_mediaStart = m_startTime.toLongLong() + (r.ts - m_avTs) / 1000;
    // With "time" 12, an "av" record at 40000 and the current record at 55000, the position is 12
    // + 15 = 27. It is sent with each record that gets here, not only with "av" records.
    emit sigPlayerMedia(QString::number(m_mediaStart), m_vaType, m_avUrl, m_controlType);
    m_lastAvUrl = m_avUrl;
    endOfLesson();
}

void PainterBoard::pause()
{
    // Segment, record index and clock keep their values, but the rest of the current delay is
    // lost; start works it out again from m_currentTime.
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
    // One tick is one lesson second, whatever the timer's real interval.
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
    // Sends the last known media state at once instead of waiting for the next record.
    if (mediaStatus)
        emit sigPlayerMedia(QString::number(m_mediaStart), m_vaType, m_avUrl, m_controlType);
}

void PainterBoard::seekTime(int rate)
{
    if (m_busy) {
        // A record waits for the cloud disk: the last seek asked for runs once it is done.
        m_pendingSeek = qMax(0, rate);
        m_playPending = false;
        // Both timers stop now, so that nothing advances between this request and the moment it
        // can run. A negative time becomes 0, because -1 in m_pendingSeek means that no seek is
        // waiting.
        m_playTimer->stop();
        m_clockTimer->stop();
        m_currentTime = m_pendingSeek;
        return;
    }
    m_pendingSeek = -1;
    m_playTimer->stop();
    m_clockTimer->stop();
    m_currentTime = qMax(0, rate);
    // Media state from the old position is dropped; the replay in start sets it again from the
    // "av" records up to the target. start reads the target from m_currentTime, set above.
    m_lastAvUrl.clear();
    m_controlType.clear();
    m_avUrl.clear();
    onCtentsSizeChanged();
    m_animations.clear();
    start();
}

void PainterBoard::runPendingSeek()
{
    if (m_busy || m_pendingSeek < 0)
        return;
    const int target = m_pendingSeek;
    // Cleared before the call, so that a new request made during this seek is recognised and not
    // overwritten.
    m_pendingSeek = -1;
    seekTime(target);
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
        // The timer cannot fire before this function returns to the event loop, so the board is
        // reset before the first record is played.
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
        // With durations of 10, 20 and 30 seconds, t = 15 gives segment 1, before = 10 and an
        // offset of 5; t = 10 gives segment 1 with offset 0; t = 60 matches none and is treated as
        // the lesson's end below.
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
    qint64 delay = 0;
    int k = -1;
    if (segment.size() > 1) {
        // The offset is moved onto the record clock. Offset 5 and a first timestamp of 100000 give
        // 105000; with records at 100000, 103000 and 108000, k is 1 and the delay 3000. A target
        // of exactly 103000 gives k = 0 and delay 0, so that record is played, not replayed.
        const qint64 target = off * 1000 + segment.first().ts;
        k = segment.size() - 1; // after the last record: resume after it
        for (int i = 0; i + 1 < segment.size(); ++i) {
            if (segment.at(i).ts <= target && target <= segment.at(i + 1).ts) {
                k = i;
                break;
            }
        }
        if (k + 1 < segment.size())
            delay = segment.at(k + 1).ts - target;
    }

    // Every seek starts from a reset board and replays the lesson up to the
    // target; the window is told only where it ends, and the canvas is
    // painted once, with what the records left on it.
    m_replaying = true;
    beginDeferring();
    // Runs with m_replaying already set, so even the signals of the reset are held back and may be
    // replaced by later ones.
    resetBoard();
    qint64 segmentStartMs = 0;
    for (int i = 0; i <= c; ++i) {
        const QVector<PlaybackRecord> &records = m_lesson.segments.at(i);
        // Earlier segments are replayed in full, the target's segment up to k. A k of -1, for a
        // segment of at most one record, replays nothing of it and leaves its record to play.
        const int last = i < c ? records.size() - 1 : k;
        const qint64 firstTs = records.isEmpty() ? 0 : records.first().ts;
        for (int j = 0; j <= last; ++j)
            replayRecord(records.at(j), segmentStartMs + (records.at(j).ts - firstTs));
        // Timestamps are counted from each segment's first record, so the durations so far are
        // added to get lesson time: 3000 into a segment that follows one of 10 seconds is 13000.
        segmentStartMs += qint64(i < durations.size() ? durations.at(i) : 0) * 1000;
    }
    m_recIndex = segment.size() > 1 ? k : -1;
    // Has to be off before showMomentAfterReplay and sendH5Sync, which otherwise would hold back
    // or skip what they send.
    m_replaying = false;
    endDeferring();
    if (m_pendingSeek >= 0) {
        // Another seek came meanwhile: nothing of this one is shown.
        forgetReplay();
        m_busy = false;
        runPendingSeek();
        return;
    }
    showMomentAfterReplay(qint64(t) * 1000);
    update();
    // With fewer audio files than segments the last file is used; with none, the name is empty.
    const QString audio = c < m_lesson.audioFiles.size() ? m_lesson.audioFiles.at(c) : m_lesson.audioFiles.value(
                                                                                        m_lesson.audioFiles.size() - 1);
    emit sigPlayerAudio(audio);
    emit sigPlayer();
    // The seek position counts from the start of the segment's audio in seconds, not from the
    // start of the lesson.
    emit sigSeek(off);
    // Cleared before runPendingSeek, which does nothing while m_busy is set. A handler of the
    // signals above may have asked for another seek.
    m_busy = false;
    m_playPending = false;
    startPlayTimer(delay);
    m_clockTimer->start();
    if (m_docType == 3)
        sendH5Sync();
    runPendingSeek();
}

void PainterBoard::replayRecord(const PlaybackRecord &r, qint64 lessonMs)
{
    // A record the loader did not name is read as playing reads it.
    if (r.cmd.isNull()) {
        executeRecord(r.text, r.uid, r.ts);
        return;
    }
    if (m_protocolType == 1) {
        // The domain and command read by the loader are used here, so a stroke need not be parsed
        // just to find out what it is.
        if (r.domain == QLatin1String("draw") && r.cmd == QLatin1String("trail"))
            onTrail(r.text, r.uid);
        return;
    }
    if (m_protocolType != 2)
        return;
    const QString &cmd = r.cmd;
    if (cmd == QLatin1String("trail")) {
        onTrail(r.text, r.uid);
    } else if (cmd == QLatin1String("point")) {
        // Only the latest pointer and the latest reward are remembered, with their lesson time;
        // showMomentAfterReplay decides whether they are still visible. The stored address points
        // into m_lesson, which must not be reloaded before forgetReplay.
        m_lastPoint = {&r, lessonMs};
    } else if (cmd == QLatin1String("reward")) {
        m_lastReward = {&r, lessonMs};
    } else if (cmd == QLatin1String("zoom")) {
        // Holding back the whole call, not just the signal, spares parsing zooms that a later one
        // replaces.
        show(Shown::Zoom, [this, &r] { executeRecord(r.text, r.uid, r.ts); });
    } else if (cmd == QLatin1String("timer") || cmd == QLatin1String("responder") || cmd == QLatin1String("roll")) {
        const QJsonObject content =
            QJsonDocument::fromJson(r.text.toUtf8()).object().value(QStringLiteral("content")).toObject();
        QVector<AtMoment> *since = &m_rollSince;
        bool closes = content.value(QStringLiteral("type")).toInt() == 3;
        if (cmd == QLatin1String("timer")) {
            since = &m_timerSince;
            closes = content.value(QStringLiteral("flag")).toInt() == 4;
        } else if (cmd == QLatin1String("responder")) {
            since = &m_responderSince;
            closes = content.value(QStringLiteral("type")).toInt() == 4;
        }
        // A closing record empties the tool's list, so a tool closed before the target sends
        // nothing. Otherwise the records since the last close are kept in order.
        if (closes)
            since->clear();
        else
            since->append({&r, lessonMs});
    } else {
        // The remaining commands change pages or media and have to be executed in order for the
        // board to be right.
        executeRecord(r.text, r.uid, r.ts);
    }
}

namespace {
// A running clock's "time" as it stands elapsed seconds later.
QJsonObject runOn(QJsonObject content, qint64 elapsedS, bool up)
{
    // "time" can be a number or text. Counting up, 65 becomes 75 after 10 seconds; counting down,
    // 5 stops at 0. Text that is no number, or a value too large to convert to qint64 sensibly,
    // leaves the content unchanged.
    const QJsonValue time = content.value(QStringLiteral("time"));
    bool ok = time.isDouble();
    double seconds = time.toDouble();
    if (time.isString())
        seconds = time.toString().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > 1e9)
        return content;
    const double now = up ? seconds + elapsedS : qMax(0.0, seconds - elapsedS);
    content.insert(QStringLiteral("time"), qint64(now));
    return content;
}
} // namespace

void PainterBoard::showMomentAfterReplay(qint64 targetMs)
{
    QVector<Kept> kept = m_kept.values().toVector();
    // Restores the order in which the signals were last raised, since the map is ordered by kind.
    std::sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.seq < b.seq; });
    m_kept.clear();
    for (const Kept &k : qAsConst(kept))
        k.emitter();

    auto contentOf = [](const PlaybackRecord &r) {
        return QJsonDocument::fromJson(r.text.toUtf8()).object().value(QStringLiteral("content")).toObject();
    };
    // The tools as their records since they were last closed left them; a
    // clock still running has run on since its record.
    auto showTool = [&](const QVector<AtMoment> &since, const char *running, int runs,
                        void (PainterBoard::*signal)(QJsonObject), bool isTimer) {
        for (int i = 0; i < since.size(); ++i) {
            QJsonObject content = contentOf(*since.at(i).record);
            // Only the tool's last record tells whether it still runs. A target of 30000 and a
            // record at 18500 give 11 full seconds to run on; earlier records are sent as they
            // were.
            if (i == since.size() - 1 && content.value(QLatin1String(running)).toInt() == runs) {
                const qint64 elapsedS = qMax<qint64>(0, targetMs - since.at(i).lessonMs) / 1000;
                const bool up = isTimer && content.value(QStringLiteral("type")).toInt() == 1;
                content = runOn(content, elapsedS, up);
            }
            emit(this->*signal)(content);
        }
    };
    showTool(m_timerSince, "flag", 1, &PainterBoard::sigTimer, true);
    showTool(m_responderSince, "type", 1, &PainterBoard::sigResponder, false);
    showTool(m_rollSince, "type", -1, &PainterBoard::sigRoll, false);
    // The window shows the pointer a second and the trophy three.
    if (m_lastPoint.record && targetMs - m_lastPoint.lessonMs < 1000)
        executeRecord(m_lastPoint.record->text, m_lastPoint.record->uid, m_lastPoint.record->ts);
    // A reward at 27500 is still shown for a target of 30000, one at 27000 no longer.
    if (m_lastReward.record && targetMs - m_lastReward.lessonMs < 3000)
        executeRecord(m_lastReward.record->text, m_lastReward.record->uid, m_lastReward.record->ts);
    forgetReplay();
}

void PainterBoard::forgetReplay()
{
    // The remembered moments point into the lesson's records, so they are dropped here before
    // another seek or load can come.
    m_kept.clear();
    m_timerSince.clear();
    m_responderSince.clear();
    m_rollSince.clear();
    m_lastPoint = AtMoment();
    m_lastReward = AtMoment();
}
