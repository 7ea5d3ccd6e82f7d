// The routing rules need no native objects; the tests watch the engine's
// warnings about the production script.
#include "tests/classroom/qml/support/QmlWarnings.h"

#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { collectQmlWarnings(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_windowrouting, Setup)

#include "main.moc"
