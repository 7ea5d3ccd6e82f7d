// The class tools need no native objects; the tests watch the engine's
// warnings about the production views.
#include "tests/classroom/qml/support/QmlWarnings.h"

#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { collectQmlWarnings(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_classtools, Setup)

#include "main.moc"
