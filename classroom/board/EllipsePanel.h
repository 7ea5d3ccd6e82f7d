#pragma once

#include <QPoint>
#include <QQuickPaintedItem>
#include <QRect>
#include <QRectF>

// Editing panel for a circle or ellipse laid over the board: move, resize
// from four handles, rotate by dragging outside, enlarge with the slider.
// The confirm button reads the shape as board fractions (doneBtnClicked).
class EllipsePanel : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString doneBtnClicked READ doneBtnClicked)

public:
    explicit EllipsePanel(QQuickItem *parent = nullptr);

    Q_INVOKABLE void setInitWindowType();
    Q_INVOKABLE void setAmplificationFactor(int factors);
    QString doneBtnClicked() const;

    void paint(QPainter *painter) override;

    // For tests and the guide drawing: the state in item pixels.
    QRectF ellipseRect() const { return m_ellipseRect; }
    int handleSize() const { return m_handleSize; }
    double angle() const { return m_angle; }
    double scale() const { return m_scale; }
    QRect handleRect(int handle) const;

signals:
    void drawLocalEllipse(QString command);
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
    QPointF centre() const;
    QPointF unrotate(const QPointF &p) const;
    int handleAt(const QPointF &unrotated) const;
    bool insideEllipse(const QPointF &unrotated) const;
    void updateHandles();
    void updateCursor(const QPointF &p);
    void scaleAboutCentre(double k);

    QRectF m_ellipseRect;
    QRect m_handleRects[4];
    int m_handleSize = 0;
    QPoint m_lastPos;
    QPoint m_lastResizePos;
    QPoint m_startPos;
    QPoint m_currentPos;
    bool m_moving = false;
    bool m_resizing = false;
    int m_handle = 0;
    double m_angle = 0.0;
    double m_scale = 1.0;
    int m_lastFactor = 1;
};
