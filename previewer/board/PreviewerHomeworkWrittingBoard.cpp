/*
 * Wraps the classroom's writing board for the previewer and adds saving an item as a picture. Pen,
 * eraser, undo and drawing calls go straight to the shared board, which is a child of this item
 * and does the painting. Saving takes two steps: grapItemImage starts an asynchronous grab and
 * keeps its result, then saveIamge runs once the image is ready, writes a JPEG into the shared
 * board's folder and emits its path and size.
 */
#include "PreviewerHomeworkWrittingBoard.h"

#include "classroom/board/LuHomeworkWrittingBoard.h" // the classroom's

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItemGrabResult>

namespace previewer {

LuHomeworkWrittingBoard::LuHomeworkWrittingBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_shared(new ::LuHomeworkWrittingBoard(this, false))
{
    // The shared board paints and takes the strokes; it follows this item's size.
    connect(this, &QQuickItem::widthChanged, this, &LuHomeworkWrittingBoard::onCtentsSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &LuHomeworkWrittingBoard::onCtentsSizeChanged);
    connect(m_shared, &::LuHomeworkWrittingBoard::sigMousePress, this, &LuHomeworkWrittingBoard::sigMousePress);
    connect(m_shared, &::LuHomeworkWrittingBoard::sigFocusTrailboard, this, &LuHomeworkWrittingBoard::sigFocusTrailboard);
}

LuHomeworkWrittingBoard::~LuHomeworkWrittingBoard() = default;

void LuHomeworkWrittingBoard::paint(QPainter *painter)
{
    Q_UNUSED(painter) // the shared board, a child, paints
}

QString LuHomeworkWrittingBoard::imageFolder() const
{
    return m_shared->imageFolder();
}

QString LuHomeworkWrittingBoard::nextImagePath() const
{
    // The stem is the current second: the first save at 1700000000 becomes 1700000000.jpg, the
    // next in that second 1700000000_1.jpg, then 1700000000_2.jpg.
    const QString stem = imageFolder() + QLatin1Char('/') + QString::number(QDateTime::currentSecsSinceEpoch());
    QString path = stem + QStringLiteral(".jpg");
    // Two saves in one second keep both pictures.
    for (int n = 1; QFile::exists(path); ++n)
        path = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
    return path;
}

void LuHomeworkWrittingBoard::onCtentsSizeChanged()
{
    m_shared->setSize(size());
}

void LuHomeworkWrittingBoard::changePenColor(QColor color)
{
    m_shared->changePenColor(color);
}

void LuHomeworkWrittingBoard::changeEraserSize(double size)
{
    m_shared->changeEraserSize(size);
}

void LuHomeworkWrittingBoard::undo()
{
    m_shared->undo();
}

void LuHomeworkWrittingBoard::fallback()
{
    m_shared->fallback();
}

void LuHomeworkWrittingBoard::setPenColor(int pencolors)
{
    m_shared->setPenColor(pencolors);
}

void LuHomeworkWrittingBoard::changeBrushSize(double size)
{
    m_shared->changeBrushSize(size);
}

void LuHomeworkWrittingBoard::setCursorShapeTypes(int types)
{
    m_shared->setCursorShapeTypes(types);
}

void LuHomeworkWrittingBoard::drawLocalGraphic(QString cmd)
{
    // Painted only: the homework board has no message layer, so nothing is sent.
    m_shared->drawLocalGraphic(cmd);
}

void LuHomeworkWrittingBoard::clearScreen()
{
    m_shared->clearScreen();
}

void LuHomeworkWrittingBoard::grapItemImage(QObject *itemObj)
{
    QQuickItem *item = qobject_cast<QQuickItem *>(itemObj);
    if (!item) {
        qWarning() << "LuHomeworkWrittingBoard::grapItemImage the object is not an item:" << itemObj;
        return;
    }
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        qWarning() << "LuHomeworkWrittingBoard::grapItemImage the item cannot be grabbed (no window or no size)";
        return;
    }
    // The result has to be held until ready arrives, since dropping the last reference would
    // destroy it first. A second grab replaces the one held here.
    m_grabResult = result;
    connect(result.data(), &QQuickItemGrabResult::ready, this, &LuHomeworkWrittingBoard::saveIamge);
}

void LuHomeworkWrittingBoard::saveIamge()
{
    if (!m_grabResult)
        return;
    const QImage grabbed = m_grabResult->image();
    if (grabbed.isNull())
        return;
    QImage picture(grabbed.size(), QImage::Format_ARGB32);
    // JPEG has no transparency, so the grab is painted over white and its clear parts come out
    // white.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.drawImage(0, 0, grabbed);
    }
    const QString path = nextImagePath();
    if (!picture.save(path)) {
        qWarning() << "LuHomeworkWrittingBoard::saveIamge cannot save" << path;
        return;
    }
    // Sent only after the file was written; the size is that of the grabbed image in pixels.
    emit sigBeSavedGrapAnswer(path, grabbed.width(), grabbed.height());
}

} // namespace previewer
