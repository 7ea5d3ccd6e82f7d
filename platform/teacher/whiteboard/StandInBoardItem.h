#pragma once
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantList>
#include <QVector>

class IWhiteBoardCallBack;

// The stand-in's board item (QML "WhiteBoard" 1.0): paints the page image
// and the page's strokes, and turns a drag into one stroke for the host.
// Stroke points are content fractions: x of the width, y of the content
// height max(page image height, board height), from the content's top.
class StandInBoardItem : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit StandInBoardItem(QQuickItem *parent = nullptr);
    ~StandInBoardItem() override;

    void paint(QPainter *painter) override;
    // A page the host hands over: the strokes and image are asked for now.
    void showPage(const QString &imageUrl, double width, double height, double offsetY, const QString &questionId);

    Q_INVOKABLE void getOffsetImage(const QString &imageUrl, double offsetY);
    Q_INVOKABLE void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    Q_INVOKABLE void clearScreen(int type, int pageNo, int totalNum);
    Q_INVOKABLE void clearScreen();
    Q_INVOKABLE void setPenColor(const QString &color);
    Q_INVOKABLE void changeBrushSize(double width);
    Q_INVOKABLE void setEraserSize(double size);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void setCurrentImgUrl(const QString &url);

    // The test control: a stroke through board fractions of the item (as a
    // drag would give it), a pointer, a scroll, and what the item paints.
    Q_INVOKABLE bool testDrawStroke(const QVariantList &points);
    Q_INVOKABLE bool testPointer(double x, double y);
    Q_INVOKABLE bool testScroll(double offsetY);
    Q_INVOKABLE QImage testPaintedImage();
    Q_INVOKABLE int strokeCount() const { return m_strokes.size(); }
    // The own pointer dot, shown since the last pointer while the pointer tool is on.
    Q_INVOKABLE bool pointerShown() const { return m_pointerShown; }

signals:
    void sigFocusTrailboard();
    void sigAuthChange(QString userId, int trail);
    void sigCursorPointer(bool statues, double pointx, double pointy);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigMouseRelease();
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId);
    void sigSendHttpUrl(QString urls);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Stroke
    {
        bool pencil = true;
        double width = 0;
        QColor color;
        QVector<QPointF> points;
    };
    IWhiteBoardCallBack *callback() const;
    void reloadStrokes();
    void fetchPageImage();
    double contentHeight() const;
    bool sendStroke(const QVector<QPointF> &boardPoints);

    QString m_imageUrl;
    double m_offsetY = 0;
    QImage m_pageImage;
    QVector<Stroke> m_strokes;
    QVector<QPointF> m_drag;
    QString m_penColor = QStringLiteral("000000");
    double m_penWidth = 0.002;
    double m_eraserWidth = 0.02;
    bool m_eraser = false;
    quint64 m_pageRequest = 0;
    // 4: the laser pointer; a drag then moves the dot instead of drawing.
    int m_cursorType = 0;
    QPointF m_pointer;
    bool m_pointerShown = false;
    bool pointAt(double x, double y);
};
