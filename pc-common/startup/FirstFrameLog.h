#pragma once
#include <QByteArray>
#include <QObject>

#include <functional>

// Logs one line at the first frame any Qt Quick window of the program
// swaps, then runs `then` (if given) once. Installed before the QML is
// loaded, so a window that shows its first frame while the loading still
// runs is seen as well.
class FirstFrameLog : public QObject
{
    Q_OBJECT
public:
    explicit FirstFrameLog(const QByteArray &line, QObject *parent = nullptr, std::function<void()> then = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray m_line;
    std::function<void()> m_then;
    bool m_hooked = false;
    bool m_logged = false;
};
