#include "PainterBoard.h"

#include <QDebug>
#include <QPainter>

PainterBoard::PainterBoard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
}

void PainterBoard::setData(const QString &lessonId, const QString &date, const QString &filePath,
                           const QString &trailName, int protocolType)
{
    m_lessonId = lessonId;
    m_date = date;
    m_filePath = filePath;
    m_trailName = trailName;
    m_protocolType = protocolType;
    loadTrailFile();
}

void PainterBoard::loadTrailFile()
{
    if (!m_lesson.load(m_filePath, m_trailName, m_protocolType))
        qDebug().noquote() << "open file error:file path = " + m_filePath + QLatin1Char('/') + m_trailName;
    emit sigSetTotalTime(m_lesson.totalTime);
}

void PainterBoard::paint(QPainter *)
{
}
