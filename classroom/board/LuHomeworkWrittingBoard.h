#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSharedPointer>
#include <QVector>

class QQuickItem;
class QQuickItemGrabResult;

// Handwriting pad of the answer views. Strokes are kept as smoothed segments
// so they can be taken back and brought back; the picture is rebuilt from
// them. It also saves pictures of itself or of any other item.
class LuHomeworkWrittingBoard : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit LuHomeworkWrittingBoard(QQuickItem *parent = nullptr);
    // clearEarlierPictures false: pictures saved by earlier boards stay in the folder.
    LuHomeworkWrittingBoard(QQuickItem *parent, bool clearEarlierPictures);
    ~LuHomeworkWrittingBoard() override;

    Q_INVOKABLE void setPenColor(int pencolors);
    Q_INVOKABLE void changeBrushSize(double size);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void drawLocalGraphic(QString cmd);
    Q_INVOKABLE void grapItemImage(QObject *itemObj);

    void paint(QPainter *painter) override;

    // Read by tests: the drawn picture and the stroke bookkeeping.
    QImage surface() const { return m_surface; }
    QColor penColor() const { return m_penColor; }
    int toolType() const { return m_toolType; }
    double brushWidth() const { return m_brushWidth; }
    double eraserWidth() const { return m_eraserWidth; }
    int shownStrokeCount() const { return m_shownStrokes; }
    int heldStrokeCount() const { return m_strokes.size(); }
    QString imageFolder() const { return m_imageFolder; }
    // The file name a save would use now; never one that exists already.
    QString nextImagePath() const;

signals:
    void sigMousePress();
    void sigFocusTrailboard();
    void sigBeSavedGrapAnswer(QString imageUrl);

public slots:
    void changePenColor(QColor color);
    void changeEraserSize(double size);
    void clearScreen();
    void onCtentsSizeChanged();
    void saveIamge();
    void undo();
    void fallback();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF normalised(const QPointF &pixel) const;
    QImage blankSurface() const;
    void drawPolyline(const QVector<QPointF> &points);
    void rebuild(int strokeCount);
    void updateCursor();
    void prepareImageFolder(bool clearEarlierPictures);

    double m_w0[11];
    double m_w1[11];
    double m_w2[11];
    QImage m_surface;
    QColor m_penColor = QColor(Qt::black);
    int m_toolType = 1;
    double m_brushWidth = 0.000997;
    double m_eraserWidth = 0.0;
    QVector<QPointF> m_rawPoints;
    QVector<QPointF> m_window;
    QMap<int, QVector<QPointF>> m_segments;
    QMap<int, QList<int>> m_strokes;
    QList<int> m_currentSegmentIds;
    int m_nextSegmentId = 0;
    int m_shownStrokes = 0;
    QString m_imageFolder;
    QPointer<QQuickItem> m_grabItem;
    QSharedPointer<QQuickItemGrabResult> m_grabResult;
};
