#pragma once

#include <QObject>
#include <QString>

// Hands QML the source text of the shape-panel components, which the board
// view creates at run time.
class MxResLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString polygonPanelFrame READ polygonPanelFrame CONSTANT)
    Q_PROPERTY(QString ellipsePanelFrame READ ellipsePanelFrame CONSTANT)

public:
    explicit MxResLoader(QObject *parent = nullptr);

    QString polygonPanelFrame() const;
    QString ellipsePanelFrame() const;

    // The whole resource as UTF-8 text; empty when it does not open.
    static QString resourceText(const QString &path);
};
