#pragma once

#include <QPoint>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRect>
#include <QVector>

// Editing panel for a line, a triangle or a quadrilateral laid over the board:
// drag a vertex, drag the whole shape, enlarge with the slider. The confirm
// button reads the vertices as board fractions (doneBtnClicked).
class PolygonPanel : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString doneBtnClicked READ doneBtnClicked)

public:
    explicit PolygonPanel(QQuickItem *parent = nullptr);

    Q_INVOKABLE void setInitWindowType(int types);
    Q_INVOKABLE void setAmplificationFactor(int factors);
    QString doneBtnClicked() const;

    void paint(QPainter *painter) override;

    // For tests: the state in item pixels.
    QVector<QPointF> vertices() const { return m_vertices; }
    QVector<QRect> handleRects() const { return m_handleRects; }
    int handleSize() const { return m_handleSize; }
    double scale() const { return m_scale; }

signals:
    void drawLocalPolygon(QString command);
    void sigToolWidgetHide();
    void sigAmplificationFactor(int factors);

public slots:
    void closePanel();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRect handleFor(const QPointF &vertex) const;
    void recentreHandles();
    int vertexAt(const QPoint &p) const;
    bool insideShape(const QPointF &p) const;
    void updateCursor(const QPoint &p);
    void scaleVertices(double k);
    void drawGuides(QPainter *painter) const;

    QVector<QPointF> m_vertices;
    QVector<QRect> m_handleRects;
    int m_vertexCount = 3;
    int m_handleSize = 0;
    int m_dragIndex = -1;
    QPoint m_lastPos;
    QPoint m_currentPos;
    bool m_bodyDrag = false;
    bool m_vertexDrag = false;
    double m_scale = 1.0;
    int m_lastFactor = 1;
};
