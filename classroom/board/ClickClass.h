#pragma once

#include <QObject>

// Turns the writing pad library's callbacks, which run on the library's own
// thread, into Qt signals that reach the pad object queued.
class ClickClass : public QObject
{
    Q_OBJECT

public:
    static ClickClass *getInstance();

signals:
    void clickSignal();
    void breakConnect();

private:
    ClickClass() = default;
};
