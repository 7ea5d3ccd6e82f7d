#pragma once
#include "classroom/board/BoardInput.h"
#include "classroom/board/TrailBoard.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>

class QNetworkReply;
class QTimer;

namespace sitin_small {

// The observer's board: the small-group board item that also paints. It owns
// the observer's message engine, paints every page and draw message into its
// surface with the boards' one painter, and turns the pointer into strokes and
// teaching-pointer positions in the compact form. Local shapes stay on this
// board. Points are fractions of the item: x of its width, y of its height
// (view) or of the page content (messages).
class TrailBoard : public ::TrailBoard
{
    Q_OBJECT
public:
    // The board QML makes: on a new observer engine of its own.
    explicit TrailBoard(QQuickItem *parent = nullptr);
    // Takes the engine as its child (none: the board paints, and sends nothing).
    explicit TrailBoard(::SocketHandler *engine, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    int operateStatus() const { return m_input.status(); }
    int cursorShapeType() const { return m_input.shape(); }
    double brushWidth() const { return m_input.brush(); }
    double eraserWidth() const { return m_input.eraser(); }
    QColor penColor() const { return m_input.color(); }
    QImage boardImage() { return surface().image(); }
    bool pointerTimerActive() const;

    // The time between the two processor samples of deviceLoad() (500 ms).
    void setLoadSampleMs(int ms) { m_loadSampleMs = ms; }
    // The folder whose volume's free space deviceLoad() reports (the home folder).
    void setDiskFolder(const QString &folder) { m_diskFolder = folder; }

    // Paints one compact draw message into the surface; no repaint.
    void parseDrawCommand(const QString &text);
    // Sends one run of stroke points (view fractions) as a "trail" message and
    // keeps it on the board's page.
    void buildTrailMessage(const QVector<QPointF> &points);

    double contentToViewY(double y) const;
    double viewToContentY(double y) const;

    // What QML reaches beyond the shared board, or differently.
    Q_INVOKABLE void setPenColor(int pencolors) { m_input.setPaletteColor(pencolors); }
    Q_INVOKABLE void changeBrushSize(double size) { m_input.setBrush(size); }
    Q_INVOKABLE void setCursorShapeTypes(int types) { m_input.setShape(types); }
    Q_INVOKABLE void setEraserSize(double size) { m_input.setEraser(size); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY);
    Q_INVOKABLE void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE void deviceLoad();
    Q_INVOKABLE void operationClearScreen(int type, int pageNo, int totalNum);
    Q_INVOKABLE void sendResponderMsg(int types);

signals:
    void sigCPURate(int cpuRate);

public slots:
    void changeOperateStatus(int status) { m_input.setStatus(status); }
    void changePenColor(QColor color) { m_input.setColor(color); }
    void drawRemoteLine(QString command);
    void changeEraserSize(double size) { m_input.setEraser(size); }
    void clearScreen(int type, int pageNo, int totalNum);
    void onSigPointerPosition(double xpoint, double ypoint);
    void onPointerTimerout();
    void onHttpFinished();
    void onFinishedReply(QNetworkReply *reply);
    void onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply);
    void videoQulaity();

protected:
    void mousePressEvent(QMouseEvent *event) override { m_input.press(event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_input.move(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_input.release(event); }
    // Grown pages cost their new strokes only.
    void repaintPage() override;

private:
    // A pointer position (item pixels, the picture's offset already taken off).
    void sendPointer(const QPointF &corner);
    // Width as a fraction of the board height, for the painter's item units.
    double itemWidth(double boardFraction) const;
    double boardHeightPx() const;
    BoardSurface::View view() const;

    BoardInput m_input;
    QTimer *m_pointerTimer = nullptr;
    int m_loadSampleMs = 500;
    QString m_diskFolder;
};

} // namespace sitin_small
