#pragma once
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSharedPointer>
#include <QString>

class QQuickItemGrabResult;
class LuHomeworkWrittingBoard;

namespace previewer {

// The previewer's homework writing board: the classroom's board (strokes,
// undo, pens, shapes) as a child filling this item, which keeps the
// pictures of earlier runs and saves a grab white-backed as "<seconds>.jpg"
// (a second save in the same second gets "_1", "_2" ...), reporting its size.
// It sends nothing: no message layer is set on it.
class LuHomeworkWrittingBoard : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit LuHomeworkWrittingBoard(QQuickItem *parent = nullptr);
    ~LuHomeworkWrittingBoard() override;

    void paint(QPainter *painter) override;

    // Read by tests.
    ::LuHomeworkWrittingBoard *sharedBoard() const { return m_shared; }
    QString imageFolder() const;
    QString nextImagePath() const;

signals:
    void sigMousePress();
    void sigFocusTrailboard();
    void sigBeSavedGrapAnswer(QString imageUrl, int imgWidth, int imgHeight);

public slots:
    void changePenColor(QColor color);
    void changeEraserSize(double size);
    void onCtentsSizeChanged();
    void saveIamge();
    void undo();
    void fallback();

public:
    Q_INVOKABLE void setPenColor(int pencolors);
    Q_INVOKABLE void changeBrushSize(double size);
    Q_INVOKABLE void setCursorShapeTypes(int types);
    Q_INVOKABLE void drawLocalGraphic(QString cmd);
    Q_INVOKABLE void grapItemImage(QObject *itemObj);
    Q_INVOKABLE void clearScreen();

private:
    ::LuHomeworkWrittingBoard *m_shared = nullptr;
    QSharedPointer<QQuickItemGrabResult> m_grabResult;
};

} // namespace previewer
