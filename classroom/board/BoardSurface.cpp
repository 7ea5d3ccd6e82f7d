/*
 * Turns draw message texts into marks and paints them onto one transparent image. A page becomes a
 * reader in a queue, and paintWaiting() runs the queue in order before anything else is painted or
 * the layer is read, so marks land in the order they were given. Marks are made on worker threads
 * when there are many, then painted under the mutex. The remembered page, view and form let the
 * next paintPage() add only new messages; direct painting sets a flag that forces a fresh layer
 * instead.
 */
#include "BoardSurface.h"

#include "WhiteBoardMsg.h"
#include "classroom/core/Msg.h"

#include <QMutexLocker>
#include <QPainter>

namespace {

// Bounded while no frame comes (a hidden board): each page handed over adds one.
constexpr int kMostWaiting = 64;

QColor colorOf(const QString &text)
{
    // The text is the colour without its leading hash, so FF0000 gives red; whatever QColor cannot
    // parse becomes black.
    const QColor color(QLatin1Char('#') + text);
    return color.isValid() ? color : QColor(Qt::black);
}

} // namespace

double BoardSurface::View::viewY(double contentY) const
{
    return mapsY ? WhiteBoardMsg::contentToViewY(contentY, item.height(), contentHeight, offsetY) : contentY;
}

bool BoardSurface::View::mark(const DrawMessage &message, Mark *out) const
{
    switch (message.kind) {
    case DrawMessage::Trail: {
        if (!trails || message.points.isEmpty())
            return false;
        QVector<QPointF> points = message.points;
        for (QPointF &p : points) {
            // Mapped while y is still a fraction; the step to pixels has to come after it.
            p.setY(viewY(p.y()));
            if (trailsInPixels)
                p = QPointF(p.x() * item.width(), p.y() * item.height());
        }
        // A width of 4 with times 2 and over 800 gives 0.01. A divisor that is not positive gives
        // 0, which paints a one-pixel line.
        const double width = trailOver > 0 ? message.width * trailTimes / trailOver : 0;
        // With a 1x1 item the painter's scale changes nothing, so points and width both count as
        // pixels. A trail that is not a pencil's erases.
        out->item = trailsInPixels ? QSizeF(1, 1) : item;
        out->line = BoardPainter::strokeLine(out->item, points, width, colorOf(message.color), !message.pencil, true,
                                             dotStep);
        return true;
    }
    case DrawMessage::Polygon: {
        if (message.points.isEmpty())
            return false;
        QVector<QPointF> points = message.points;
        for (QPointF &p : points)
            p.setY(viewY(p.y()));
        out->item = item;
        // Painted as an open polyline: the outline closes only if the points return to the first
        // one.
        out->line = BoardPainter::plainLine(item, points, polygonWidth, colorOf(message.color), false);
        return true;
    }
    case DrawMessage::Ellipse: {
        const QRectF &r = message.rect;
        double height = r.height();
        // Only the top edge goes through viewY(); the height has its own ratio. A height of 0.2
        // with times 500 over 1000 becomes 0.1.
        if (scalesEllipse)
            height = ellipseOver > 0 ? height * ellipseTimes / ellipseOver : 0;
        out->ellipse = true;
        out->item = item;
        out->rect = QRectF(r.x(), viewY(r.y()), r.width(), height);
        out->width = ellipseWidth;
        out->color = colorOf(message.color);
        out->angle = message.angle;
        return true;
    }
    case DrawMessage::None:
        break;
    }
    return false;
}

bool BoardSurface::View::operator==(const View &o) const
{
    // Every field that affects painting must be compared here, or paintPage() would keep marks
    // painted under the old value.
    return item == o.item && mapsY == o.mapsY && contentHeight == o.contentHeight && offsetY == o.offsetY
        && trails == o.trails && trailsInPixels == o.trailsInPixels && trailTimes == o.trailTimes
        && trailOver == o.trailOver && dotStep == o.dotStep && polygonWidth == o.polygonWidth
        && ellipseWidth == o.ellipseWidth && scalesEllipse == o.scalesEllipse && ellipseTimes == o.ellipseTimes
        && ellipseOver == o.ellipseOver;
}

DrawMessage BoardSurface::read(const QString &text, Form form)
{
    return form == Form::Wire ? DrawMessage::fromWireText(text)
                              : DrawMessage::fromBoardText(text, form == Form::BoardFinite);
}

BoardSurface::Marks BoardSurface::marksOf(int count, const std::function<DrawMessage(int)> &message,
                                          const View &view)
{
    Marks marks(count);
    // One char per message, so that threads write separate bytes; packed bits would be shared
    // between neighbours.
    QVector<char> painted(count, 0);
    // The pointers are taken before the threads start, so that no worker makes the vectors detach.
    Mark *const out = marks.data();
    char *const kept = painted.data();
    // Each range reads and fills only its own marks.
    BoardPainter::inParallel(count, [&, out, kept](int from, int to) {
        for (int i = from; i < to; ++i)
            kept[i] = view.mark(message(i), out + i);
    });
    Marks result;
    result.reserve(count);
    // Closes the gaps while keeping message order: flags 1, 0, 1 leave marks 0 and 2.
    for (int i = 0; i < count; ++i) {
        if (kept[i])
            result.append(std::move(out[i]));
    }
    return result;
}

BoardSurface::Reader BoardSurface::pageReader(const MessageModel &page, const View &view, Form form, int from)
{
    // Page and view are captured by value, so the reader does not depend on the caller's objects
    // when it runs later.
    return [page, view, form, from] {
        return marksOf(qMax(0, page.msgCount() - from),
                       [&page, form, from](int i) { return read(page.msgAt(from + i).msg, form); }, view);
    };
}

void BoardSurface::paintPage(const MessageModel &page, const View &view, Form form)
{
    // Must be cut to whole pixels exactly as in reset(), or the sizes would differ and each call
    // would repaint the whole page.
    const QSize whole(qMax(0, int(view.item.width())), qMax(0, int(view.item.height())));
    const bool grew = m_holdsPage && !m_touched && !m_image.isNull() && m_image.size() == whole && form == m_pageForm
                      && view == m_pageView && page.startsWith(m_page);
    // If the layer holds 40 messages and the page now has 41, reading starts at 40 and only one is
    // painted.
    const int from = grew ? m_page.msgCount() : 0;
    if (!grew)
        reset(view.item);
    if (page.msgCount() > from)
        defer(pageReader(page, view, form, from));
    // Set after reset(), which clears it.
    m_holdsPage = true;
    m_page = page;
    m_pageView = view;
    m_pageForm = form;
}

void BoardSurface::reset(const QSizeF &item)
{
    QMutexLocker lock(&m_mutex);
    const QSize size(qMax(0, int(item.width())), qMax(0, int(item.height())));
    // An empty size leaves a null image, on which the painter's functions do nothing.
    m_image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels until it is filled.
    if (!m_image.isNull())
        m_image.fill(QColor(255, 255, 255, 0));
    m_waiting.clear();
    m_touched = false;
    m_holdsPage = false;
}

void BoardSurface::defer(Reader reader)
{
    if (m_image.isNull())
        return;
    m_waiting.append(std::move(reader));
    // At the limit the queue is painted at once on the calling thread.
    if (m_waiting.size() >= kMostWaiting)
        paintWaiting();
}

void BoardSurface::paintWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // Taken out as a whole before painting; clear() then puts the moved-from queue in a known
    // state.
    const QVector<Reader> waiting = std::move(m_waiting);
    m_waiting.clear();
    QMutexLocker lock(&m_mutex);
    for (const Reader &reader : waiting)
        paintLocked(reader());
}

void BoardSurface::paint(const Marks &marks)
{
    // Must come before the lock: paintWaiting() takes the same mutex, which is not recursive, so
    // the call would deadlock under it.
    paintWaiting();
    QMutexLocker lock(&m_mutex);
    m_touched = true;
    paintLocked(marks);
}

void BoardSurface::paint(const Mark &mark)
{
    paint(Marks{mark});
}

// The caller must hold the mutex. Line, line, ellipse, line becomes a pass of two lines, the
// ellipse, then a pass of one, so an eraser clears only what came before it.
void BoardSurface::paintLocked(const Marks &marks)
{
    // Runs of lines of one item in one pass, each ellipse in its turn.
    QVector<BoardPainter::Line> run;
    QSizeF runItem;
    auto flush = [&] {
        if (!run.isEmpty())
            BoardPainter::lines(m_image, runItem, run);
        run.clear();
    };
    for (const Mark &m : marks) {
        if (m.ellipse) {
            flush();
            BoardPainter::ellipse(m_image, m.item, m.rect, m.width, m.color, m.angle);
            continue;
        }
        // One pass has one scale, so a different item starts a new run.
        if (!run.isEmpty() && m.item != runItem)
            flush();
        runItem = m.item;
        run.append(m.line);
    }
    flush();
}

void BoardSurface::polyline(const QSizeF &item, const QVector<QPointF> &points, double width, const QColor &color,
                            bool erase)
{
    paintWaiting();
    QMutexLocker lock(&m_mutex);
    // Makes the next paintPage() start afresh, since the layer now holds more than the page.
    m_touched = true;
    BoardPainter::polyline(m_image, item, points, width, color, erase);
}

void BoardSurface::ellipse(const QSizeF &item, const QRectF &rect, double width, const QColor &color, double angle)
{
    paintWaiting();
    QMutexLocker lock(&m_mutex);
    m_touched = true;
    BoardPainter::ellipse(m_image, item, rect, width, color, angle);
}

QImage BoardSurface::image()
{
    paintWaiting();
    QMutexLocker lock(&m_mutex);
    // The copy shares its pixels until the layer is painted on again; that painting detaches, so
    // the caller's image stays as it was.
    return m_image;
}

void BoardSurface::paintOn(QPainter *painter, const QRectF &target)
{
    paintWaiting();
    QMutexLocker lock(&m_mutex);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
