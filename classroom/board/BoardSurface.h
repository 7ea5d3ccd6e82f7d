#pragma once
#include "BoardPainter.h"
#include "DrawMessage.h"
#include "classroom/core/MessageModel.h"

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <functional>

class QPainter;

// A board's transparent layer of strokes and shapes, of the item's whole
// pixels. Whole pages are read and painted late: a page handed over waits
// for the next frame (or a read of the layer, or anything painted on it), is
// read on worker threads and painted in one pass of the board painter, so a
// burst of pages costs one. Whatever else is painted goes on at once, after
// what waits.
class BoardSurface
{
public:
    // One stroke or shape, ready to paint.
    struct Mark
    {
        bool ellipse = false;
        QSizeF item;
        BoardPainter::Line line;
        QRectF rect;
        double width = 0;
        QColor color;
        double angle = 0;
    };
    using Marks = QVector<Mark>;
    using Reader = std::function<Marks()>;

    // How a board maps its draw messages onto the layer: its item, the
    // page's content height and scroll, and its own width rules.
    struct View
    {
        QSizeF item;
        // Content y to item y (off: the message's y as it is).
        bool mapsY = true;
        double contentHeight = 0;
        double offsetY = 0;
        bool trails = true;
        // Trails painted in pixels (an item of one pixel) rather than fractions.
        bool trailsInPixels = false;
        // A trail's width: its own times trailTimes over trailOver.
        double trailTimes = 1;
        double trailOver = 1;
        double dotStep = BoardPainter::kDotStep;
        double polygonWidth = 0;
        double ellipseWidth = 0;
        // An ellipse's height: its own, or times ellipseTimes over ellipseOver.
        bool scalesEllipse = false;
        double ellipseTimes = 1;
        double ellipseOver = 1;

        double viewY(double contentY) const;
        // What the message paints; false: nothing.
        bool mark(const DrawMessage &message, Mark *out) const;
        bool operator==(const View &o) const;
        bool operator!=(const View &o) const { return !(*this == o); }
    };
    // The draw messages of a page, read as the form says, in view's terms;
    // reading a copy of the page, it may run later and on any thread.
    enum class Form { Board, BoardFinite, Wire };
    static Reader pageReader(const MessageModel &page, const View &view, Form form, int from = 0);
    static DrawMessage read(const QString &text, Form form);
    // The marks of messages 0 to count - 1, read on worker threads when many.
    static Marks marksOf(int count, const std::function<DrawMessage(int)> &message, const View &view);

    // Fresh and transparent at the item's size; what waits is dropped.
    void reset(const QSizeF &item);
    // A page's marks, read and painted later.
    void defer(Reader reader);
    // The page, read and painted later: when the layer holds nothing but
    // this page's first messages, painted under the same view, only the
    // messages past them (a page that grew by a stroke costs that stroke);
    // else the whole page on a fresh layer of the view's item.
    void paintPage(const MessageModel &page, const View &view, Form form);
    void paint(const Marks &marks);
    void paint(const Mark &mark);
    void polyline(const QSizeF &item, const QVector<QPointF> &points, double width, const QColor &color, bool erase);
    void ellipse(const QSizeF &item, const QRectF &rect, double width, const QColor &color, double angle);
    // Everything painted so far.
    QImage image();
    // The layer scaled into target, smoothly.
    void paintOn(QPainter *painter, const QRectF &target);
    bool isNull() const { return m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    // Whether anything but deferred pages was painted since the last reset.
    bool touched() const { return m_touched; }

private:
    void paintWaiting();
    void paintLocked(const Marks &marks);

    QMutex m_mutex;
    // An image rather than a pixmap: the scene graph may paint from its own thread.
    QImage m_image;
    QVector<Reader> m_waiting;
    bool m_touched = false;
    // What paintPage() last put on the layer.
    bool m_holdsPage = false;
    MessageModel m_page;
    View m_pageView;
    Form m_pageForm = Form::Board;
};
