#pragma once
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QVector>

#include <functional>

class BoardSurface;
class QMouseEvent;
class QQuickItem;

// A board's pointer input and tools: the left button draws with the pen or
// the eraser, painting each new segment on the board's layer, and hands the
// finished stroke on; with the hand it moves the teaching pointer, sent every
// fifth move. The cursor shows the tool. Stroke points are fractions of the
// item; pointer positions are item pixels less the pointer picture's offset.
class BoardInput
{
public:
    // How a board's positions are read: as they come, or rounded or cut to whole pixels.
    enum class Pixels { Exact, Rounded, Truncated };

    // Where the boards differ.
    struct Rules
    {
        // The tool at the start: 1 pen, 2 eraser, 0 hand, -1 none.
        int status = 1;
        // The cursor shape at the start: 1 pen, 2 big eraser, 3 small eraser, 4 hand.
        int shape = 1;
        bool showShapeAtStart = false;
        double brush = 0.000997;
        double eraser = 0.02;
        double smallEraser = 0.02;
        // Negative: the big eraser keeps the width set before.
        double bigEraser = 0.03;
        // Picking a colour takes the pen, too.
        bool colourSelectsPen = true;
        // Shape 0: the arrow, and no tool (moves do nothing).
        bool arrowShape = false;
        // A missing picture shows the stock hand or cross rather than leaving the cursor.
        bool stockCursors = false;
        Pixels pixels = Pixels::Exact;
        // The hand's press sends the pointer at once.
        bool pointerOnPress = true;
        // The pointer picture's offset at a press and while moving.
        QPointF pressShift{5, 35};
        QPointF moveShift{5, 35};
        // A stroke that is not sent stays until the next press.
        bool keepsUnsentStroke = false;
        // Segments painted in item pixels (an item of one pixel).
        bool pixelSegments = false;
        // Every tool but the pen paints its segments as the eraser.
        bool erasesUnlessPen = false;
    };

    // What the board does around the input; any may be left empty.
    struct Hooks
    {
        std::function<void()> focused;
        std::function<void()> pressed;
        std::function<void()> released;
        // The pointer picture's corner, to show locally.
        std::function<void(const QPoint &corner)> pointerShown;
        std::function<void(const QPointF &corner)> sendPointer;
        // The width of a segment, in the painter's units.
        std::function<double(bool eraser)> segmentWidth;
        // A finished stroke of at least two points, cut by strokeChunks().
        std::function<void(const QVector<QVector<QPointF>> &chunks)> sendStroke;
    };

    BoardInput(QQuickItem *item, BoardSurface *surface, const Rules &rules, Hooks hooks);

    int status() const { return m_status; }
    int shape() const { return m_shape; }
    double brush() const { return m_brush; }
    double eraser() const { return m_eraser; }
    QColor color() const { return m_color; }
    const QVector<QPointF> &points() const { return m_points; }
    bool pen() const { return m_status == 1; }

    void setStatus(int status) { m_status = status; }
    void setKeepsUnsentStroke(bool keeps) { m_rules.keepsUnsentStroke = keeps; }
    void setEraser(double width) { m_eraser = width; }
    // A palette entry (0-7); others change nothing.
    void setPaletteColor(int index);
    void setColor(const QColor &color);
    void setBrush(double width);
    // 1 the small eraser, 2 the big one, 0 the arrow (where the board has
    // it), 4 the hand; each takes the eraser but the hand.
    void setShape(int types);
    void showShape();

    void press(QMouseEvent *event);
    void move(QMouseEvent *event);
    void release(QMouseEvent *event);

    // Chunks of at most 38 points, 35 apart: each shares three with the next
    // so the receiver's smoothing joins them; fewer than two points: none.
    static QVector<QVector<QPointF>> strokeChunks(const QVector<QPointF> &points);

private:
    QPointF position(const QMouseEvent *event) const;
    QPointF fraction(const QPointF &pos) const;
    void pointer(const QPointF &corner, bool send);
    void paintSegment();

    QQuickItem *m_item;
    BoardSurface *m_surface;
    Rules m_rules;
    Hooks m_hooks;
    int m_status;
    int m_shape;
    double m_brush;
    double m_eraser;
    QColor m_color = QColor(0, 0, 0, 255);
    QVector<QPointF> m_points;
    int m_moves = 0;
};
