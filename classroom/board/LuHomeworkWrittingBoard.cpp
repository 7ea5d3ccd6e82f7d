/*
 * Turns left-button drags into strokes on an off-screen picture, m_surface, and paints that
 * picture onto the item. Points are kept as fractions of the item's size; a move draws the newest
 * piece at once and stores a smoothed segment, and the release files the collected segment ids as
 * one stroke. m_shownStrokes says how many of the held strokes are in the picture; undo and
 * fallback move that count and redraw from the segments. JSON commands paint onto the same picture
 * without becoming strokes. Saving takes two steps: grapItemImage starts a grab, and saveIamge
 * writes the file once the grab is ready.
 */
#include "LuHomeworkWrittingBoard.h"

#include "platform/os/DocumentsFolder.h"

#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QQuickItemGrabResult>

namespace {

constexpr double kStrokeWidth = 0.000997;
constexpr double kShapeWidth = 0.000977;
constexpr double kEraseWidth = 0.02;

QPen roundPen(const QColor &color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A value stored as a JSON number instead of a text reads as 0, since toString() gives an empty
// string for it; so does text that is not a number.
double jsonNumber(const QJsonValue &value)
{
    // Commands carry their numbers as texts.
    return value.toString().toDouble();
}

} // namespace

LuHomeworkWrittingBoard::LuHomeworkWrittingBoard(QQuickItem *parent)
    : LuHomeworkWrittingBoard(parent, true)
{
}

// The item normally has no size yet, so the first m_surface is null; the two size connections
// create the real one later through onCtentsSizeChanged.
LuHomeworkWrittingBoard::LuHomeworkWrittingBoard(QQuickItem *parent, bool clearEarlierPictures)
    : QQuickPaintedItem(parent)
{
    // Uniform quadratic B-spline weights at t = k / 10.
    for (int k = 0; k <= 10; ++k) {
        // The three weights add up to 1 for each k. At t = 0 they are 0.5, 0.5, 0, at t = 0.5 they
        // are 0.125, 0.75, 0.125, and at t = 1 they are 0, 0.5, 0.5. A piece therefore runs from
        // the middle of p0-p1 to the middle of p1-p2, where the next piece starts, so neighbouring
        // pieces join without a gap.
        const double t = k / 10.0;
        m_w0[k] = (1 - t) * (1 - t) / 2;
        m_w1[k] = (1 + 2 * t - 2 * t * t) / 2;
        m_w2[k] = t * t / 2;
    }
    setAcceptedMouseButtons(Qt::LeftButton);
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    connect(this, &QQuickItem::widthChanged, this, &LuHomeworkWrittingBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &LuHomeworkWrittingBoard::onCtentsSizeChanged);
    m_surface = blankSurface();
    updateCursor();
    prepareImageFolder(clearEarlierPictures);
}

LuHomeworkWrittingBoard::~LuHomeworkWrittingBoard() = default;

// Images of an earlier board are not needed once a new one is made.
void LuHomeworkWrittingBoard::prepareImageFolder(bool clearEarlierPictures)
{
    m_imageFolder = DocumentsFolder::path() + QStringLiteral("/Lumo/writtingGrap");
    if (!QDir().mkpath(m_imageFolder))
        qWarning() << "LuHomeworkWrittingBoard::prepareImageFolder cannot create" << m_imageFolder;
    if (!clearEarlierPictures)
        return;
    // The filter is case sensitive, so both spellings are listed; a name ending in ".Png" would
    // stay.
    const QStringList patterns = {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.PNG"),
                                  QStringLiteral("*.JPG")};
    QDirIterator it(m_imageFolder, patterns, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

// Fully transparent picture in whole pixels, or a null image while either side is below one pixel.
// Callers must cope with null: drawPolyline, paint and drawLocalGraphic test for it before using a
// painter.
QImage LuHomeworkWrittingBoard::blankSurface() const
{
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 255, 0));
    return image;
}

// Pixel (400, 150) on an 800 by 600 item becomes (0.5, 0.25), so stored strokes fit the item again
// after a resize. A side of zero counts as 1 to avoid dividing by it.
QPointF LuHomeworkWrittingBoard::normalised(const QPointF &pixel) const
{
    const double w = width() > 0 ? width() : 1.0;
    const double h = height() > 0 ? height() : 1.0;
    return QPointF(pixel.x() / w, pixel.y() / h);
}

void LuHomeworkWrittingBoard::drawPolyline(const QVector<QPointF> &points)
{
    if (m_surface.isNull() || points.size() < 2)
        return;
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Maps the 0 to 1 coordinates onto the picture, and scales the pen width with them.
    painter.scale(width(), height());
    painter.setPen(roundPen(m_penColor, kStrokeWidth));
    painter.drawPolyline(points.constData(), points.size());
}

void LuHomeworkWrittingBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Drops what an earlier press left behind; otherwise the new stroke would be joined to the old
    // one by a line.
    m_rawPoints.clear();
    m_rawPoints.append(normalised(event->pos()));
    event->accept();
}

void LuHomeworkWrittingBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_rawPoints.append(normalised(event->pos()));
    // The last three points, or both when there are only two. Consecutive windows share two
    // points, which the smoothing needs to join its pieces.
    m_window = m_rawPoints.mid(qMax(0, m_rawPoints.size() - 3));

    QVector<QPointF> segment;
    // With two points there is no curve yet, so an empty segment is stored under the id;
    // drawPolyline skips it in a rebuild.
    if (m_window.size() == 3) {
        const QPointF p0 = m_window.at(0);
        const QPointF p1 = m_window.at(1);
        const QPointF p2 = m_window.at(2);
        segment.reserve(11);
        for (int k = 0; k <= 10; ++k) {
            const float x = static_cast<float>(m_w0[k] * p0.x() + m_w1[k] * p1.x() + m_w2[k] * p2.x());
            const float y = static_cast<float>(m_w0[k] * p0.y() + m_w1[k] * p1.y() + m_w2[k] * p2.y());
            segment.append(QPointF(x, y));
        }
    }
    m_segments.insert(m_nextSegmentId, segment);
    m_currentSegmentIds.append(m_nextSegmentId);
    ++m_nextSegmentId;

    // Live drawing paints only the newest pieces; the smoothed form is for rebuilds.
    drawPolyline(m_window);
    update();
}

// Files the ids gathered since the last release under the next stroke index, then counts that
// stroke as shown. With three strokes held and two taken back, the new one gets index 1, and index
// 2 is still there for fallback.
void LuHomeworkWrittingBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_rawPoints.size() > 1)
        m_rawPoints.clear();
    // Replaces only the entry at this index: strokes held beyond it stay for fallback.
    m_strokes.insert(m_shownStrokes, m_currentSegmentIds);
    ++m_shownStrokes;
    m_currentSegmentIds.clear();
}

// Starts from an empty picture and draws the first strokeCount strokes. QMap walks its keys in
// ascending order, and a new key is at most the number held, so the keys run from 0 without gaps
// and later strokes land on top.
void LuHomeworkWrittingBoard::rebuild(int strokeCount)
{
    m_surface = blankSurface();
    int drawn = 0;
    for (auto it = m_strokes.constBegin(); it != m_strokes.constEnd() && drawn < strokeCount; ++it, ++drawn) {
        for (int id : it.value())
            drawPolyline(m_segments.value(id));
    }
    update();
}

// The stroke stays in m_strokes and only leaves the shown count, which is what lets fallback bring
// it back.
void LuHomeworkWrittingBoard::undo()
{
    qDebug() << "LuHomeworkWrittingBoard::undo()";
    if (m_shownStrokes < 1)
        return;
    rebuild(m_shownStrokes - 1);
    --m_shownStrokes;
}

void LuHomeworkWrittingBoard::fallback()
{
    // Nothing has been taken back when shown and held counts are equal.
    if (m_shownStrokes >= m_strokes.size())
        return;
    ++m_shownStrokes;
    rebuild(m_shownStrokes);
}

// Also drops the held strokes, so neither undo nor fallback can bring anything back afterwards.
void LuHomeworkWrittingBoard::clearScreen()
{
    m_surface = blankSurface();
    m_rawPoints.clear();
    m_strokes.clear();
    m_shownStrokes = 0;
    update();
}

// Runs separately for width and height, so one side may still be zero when the other is set. In
// that case the picture becomes or stays null, and the next change makes a blank one. Otherwise
// the existing pixels are stretched, which also keeps what drawLocalGraphic painted.
void LuHomeworkWrittingBoard::onCtentsSizeChanged()
{
    if (m_surface.width() <= 0) {
        m_surface = blankSurface();
    } else {
        const QSize size(static_cast<int>(width()), static_cast<int>(height()));
        m_surface = size.isEmpty() ? QImage()
                                   : m_surface.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    update();
}

void LuHomeworkWrittingBoard::paint(QPainter *painter)
{
    if (m_surface.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The picture has whole pixels while the item's size may be fractional, so it is stretched
    // slightly: an 800-pixel picture fills an item 800.5 wide.
    painter->drawImage(QRectF(0, 0, width(), height()), m_surface);
}

// Choosing a colour also returns to tool 1, the pen, with its cursor.
void LuHomeworkWrittingBoard::changePenColor(QColor color)
{
    m_penColor = color;
    m_toolType = 1;
    updateCursor();
}

void LuHomeworkWrittingBoard::changeEraserSize(double size)
{
    m_eraserWidth = size;
}

void LuHomeworkWrittingBoard::setPenColor(int pencolors)
{
    static const char *const palette[] = {"#000000", "#ff0000", "#ffd800", "#00aeef",
                                          "#aaaaaa", "#363aee", "#84c000", "#ff00ff"};
    // An index outside the palette changes neither the colour nor the tool.
    if (pencolors < 0 || pencolors > 7)
        return;
    changePenColor(QColor(QLatin1String(palette[pencolors])));
}

void LuHomeworkWrittingBoard::changeBrushSize(double size)
{
    m_brushWidth = size;
    m_toolType = 1;
    updateCursor();
}

// The argument is not the tool number throughout: 1 selects tool 3 and 2 selects tool 2, each with
// its own eraser width. Other values are taken over as they are and leave the width alone.
void LuHomeworkWrittingBoard::setCursorShapeTypes(int types)
{
    if (types == 1) {
        m_toolType = 3;
        m_eraserWidth = 0.02;
    } else if (types == 2) {
        m_toolType = 2;
        m_eraserWidth = 0.03;
    } else {
        m_toolType = types;
    }
    updateCursor();
}

void LuHomeworkWrittingBoard::updateCursor()
{
    struct Shape { const char *image; int hotX; int hotY; };
    static const Shape shapes[] = {
        {":/images/sdthcr_mouse_pen.png", 2, 26},
        // A negative hot spot is the picture's centre on that axis.
        {":/images/sdthcr_mouse_bigeraser.png", 2, -20},
        {":/images/sdthcr_mouse_smalleraser.png", 2, 20},
        {":/images/thcr_mouse_hand.png", 2, 26},
    };
    // Tool numbers start at 1 and the table at 0. Another number, or a picture that cannot be
    // loaded, leaves the previous cursor in place.
    if (m_toolType < 1 || m_toolType > 4)
        return;
    const Shape &shape = shapes[m_toolType - 1];
    const QPixmap picture(QString::fromLatin1(shape.image));
    if (picture.isNull())
        return;
    setCursor(QCursor(picture, shape.hotX, shape.hotY));
}

// Handles two commands of the "draw" domain, "polygon" and "ellipse"; others are ignored. The
// result goes into the picture only, so undo and fallback do not count it as a stroke.
void LuHomeworkWrittingBoard::drawLocalGraphic(QString cmd)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(cmd.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || m_surface.isNull()) {
        update();
        return;
    }
    const QJsonObject object = doc.object();
    if (object.value(QStringLiteral("domain")).toString() != QLatin1String("draw"))
        return;
    const QString command = object.value(QStringLiteral("command")).toString();
    if (command == QLatin1String("polygon")) {
        QVector<QPointF> points;
        const QJsonArray trail = object.value(QStringLiteral("trail")).toArray();
        for (const QJsonValue &v : trail) {
            const QJsonObject p = v.toObject();
            points.append(QPointF(jsonNumber(p.value(QStringLiteral("x"))), jsonNumber(p.value(QStringLiteral("y")))));
        }
        QPainter painter(&m_surface);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Clear mode sets the covered pixels to transparent whatever the pen's colour, so a
        // polygon command erases along its trail instead of drawing it.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.scale(width(), height());
        painter.setPen(roundPen(Qt::transparent, kEraseWidth));
        painter.drawPolyline(points.constData(), points.size());
        painter.end();
        update();
    } else if (command == QLatin1String("ellipse")) {
        const double x = jsonNumber(object.value(QStringLiteral("x")));
        const double y = jsonNumber(object.value(QStringLiteral("y")));
        const double w = jsonNumber(object.value(QStringLiteral("width")));
        const double h = jsonNumber(object.value(QStringLiteral("height")));
        const double angle = jsonNumber(object.value(QStringLiteral("angle")));
        QPainter painter(&m_surface);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The steps act on the shape in reverse: scaled to pixels, rotated about its own centre,
        // then moved into place. Scaling after the rotation would skew a turned ellipse on an item
        // that is not square. With x 0.2, w 0.4 and a width of 1000, the centre lies at 400.
        painter.translate((x + w / 2) * width(), (y + h / 2) * height());
        painter.rotate(angle);
        painter.scale(width(), height());
        painter.setPen(roundPen(m_penColor, kShapeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(-w / 2, -h / 2, w, h));
        painter.end();
        update();
    }
}

void LuHomeworkWrittingBoard::grapItemImage(QObject *itemObj)
{
    QQuickItem *item = qobject_cast<QQuickItem *>(itemObj);
    if (!item) {
        qWarning() << "LuHomeworkWrittingBoard::grapItemImage the object is not an item:" << itemObj;
        return;
    }
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        qWarning() << "LuHomeworkWrittingBoard::grapItemImage the item cannot be grabbed (no window or no size)";
        return;
    }
    m_grabItem = item;
    // The grab finishes later, so the result has to be kept alive here until its ready signal
    // arrives.
    m_grabResult = result;
    connect(result.data(), &QQuickItemGrabResult::ready, this, &LuHomeworkWrittingBoard::saveIamge);
}

// For a time stem S it tries S.png, then S_1.png, S_2.png and so on until a name is free. It
// reserves nothing: the name is taken only once the file is written.
QString LuHomeworkWrittingBoard::nextImagePath() const
{
    const QString stem = m_imageFolder + QLatin1Char('/') + QString::number(QDateTime::currentSecsSinceEpoch());
    QString path = stem + QStringLiteral(".png");
    // Two saves in one second must not overwrite each other.
    for (int n = 1; QFile::exists(path); ++n)
        path = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".png");
    return path;
}

// Does nothing without an earlier grab. The signal is emitted only after the file is written, so
// its receiver can open the path.
void LuHomeworkWrittingBoard::saveIamge()
{
    if (!m_grabResult)
        return;
    const QImage image = m_grabResult->image();
    const QString path = nextImagePath();
    if (image.isNull() || !image.save(path, "PNG")) {
        qWarning() << "LuHomeworkWrittingBoard::saveIamge cannot save" << path;
        return;
    }
    emit sigBeSavedGrapAnswer(path);
}
