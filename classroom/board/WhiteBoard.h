#pragma once
#include "BoardInput.h"
#include "BoardSurface.h"
#include "WhiteBoardCtrlBase.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVector>

#include <functional>

class QJsonObject;
class QTimer;

// The drawing surface over the page: the page's strokes and shapes live in a
// transparent off-screen image painted scaled to the item. Pen and eraser
// strokes of the left button, shapes from the panels and the pointer go out
// through the board controller. Points are board fractions (of the item's
// width and height).
class WhiteBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    // The controller boards made by QML work on; the program sets it before
    // its QML is loaded.
    using ControllerAccessor = std::function<WhiteBoardCtrlBase *()>;
    static void setControllerAccessor(const ControllerAccessor &accessor);

    // On the controller of the accessor (none set: as with no controller).
    explicit WhiteBoard(QQuickItem *parent = nullptr);
    // On the given controller (none: the board paints, and sends nothing).
    explicit WhiteBoard(WhiteBoardCtrlBase *ctrl, QQuickItem *parent = nullptr);
    ~WhiteBoard() override;

    void paint(QPainter *painter) override;

    // The surface with everything drawn so far, at the board's size.
    QImage boardImage();
    int toolType() const { return m_input.status(); }
    int cursorShape() const { return m_input.shape(); }
    double brushSize() const { return m_input.brush(); }
    double eraserSize() const { return m_input.eraser(); }
    QColor penColor() const { return m_input.color(); }
    double offsetY() const { return m_offsetY; }

    // BoardPainter::smoothed.
    static QVector<QPointF> smoothed(const QVector<QPointF> &points);

    Q_INVOKABLE void setPenColor(int pencolors) { m_input.setPaletteColor(pencolors); }
    Q_INVOKABLE void changeBrushSize(double size) { m_input.setBrush(size); }
    Q_INVOKABLE void setCursorShapeTypes(int types) { m_input.setShape(types); }
    Q_INVOKABLE void setEraserSize(double size) { m_input.setEraser(size); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void clearScreen();
    Q_INVOKABLE void clearScreen(int type, int pageNo, int totalNum);
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
    Q_INVOKABLE void setInterfaceUrls(QString urls);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void setPictureRate(double widthRate, double heightRate);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    Q_INVOKABLE void setCurrentImageHeight(int height);
    Q_INVOKABLE void getOffsetImage(QString imageUrl, double offsetY);

signals:
    void sigFocusTrailboard();
    void sigOffsetY(double offsetY);
    void sigCurrentImageHeight(double height);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigCursorPointer(bool statues, int pointx, int pointy);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigSendHttpUrl(QString urls);
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId,
                    bool beShowedAsLongImg);
    void sigMousePress();
    void sigMouseRelease();
    void sigAuthChange(QString userId, int up, int trail, int audio, int video);

public slots:
    void changePenColor(QColor color) { m_input.setColor(color); }
    void drawRemoteLine(QString command);
    void drawPage(QString questionId, double offsetY, bool isBlank);
    void setCurrentImgUrl(QString url);
    void onSigSendUrl(QString urls, double width, double height);
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void onCtentsSizeChanged();
    void onPointerTimerout();
    void onSigPointerPosition(double xpoint, double ypoint);

protected:
    void mousePressEvent(QMouseEvent *event) override { m_input.press(event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_input.move(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_input.release(event); }

private:
    void init();
    static BoardInput::Rules inputRules();
    double contentHeight() const;
    double viewToContentY(double y) const;
    double contentToViewY(double y) const;
    // p: the pointer picture's corner in pixels.
    void sendPointer(const QPointF &p);
    void sendStroke(const QVector<QVector<QPointF>> &chunks);
    void freshSurface();
    // The page's trails from message `from` on, painted at the next frame.
    void paintPageTrails(int from = 0);
    bool surfaceHoldsPaintedPage() const;
    BoardSurface::View view() const;

    int m_currentImageHeight = 0;
    double m_pictureWidthRate = 1.0;
    double m_pictureHeightRate = 1.0;
    double m_offsetY = 0.0;
    BoardSurface m_surface;
    QString m_currentImgUrl;
    QTimer *m_pointerTimer = nullptr;
    WhiteBoardCtrlBase *m_whiteBoardCtrl = nullptr;
    BoardInput m_input;
    // What the surface holds: the first m_paintedTrails trails of the page
    // under these values, and nothing else while it is untouched.
    struct PaintedUnder
    {
        QSize size;
        double height = 0;
        double contentHeight = 0;
        double boardHeight = 0;
        double offsetY = 0;
        bool operator==(const PaintedUnder &o) const
        {
            return size == o.size && height == o.height && contentHeight == o.contentHeight
                && boardHeight == o.boardHeight && offsetY == o.offsetY;
        }
    };
    PaintedUnder paintedUnderNow() const;
    PaintedUnder m_paintedUnder;
    int m_paintedTrails = 0;
    bool m_surfaceIsPage = false;
};
