// The student window's views under Qt Quick Test, from the program's
// resources; the fakes of the board, roster and channel live in the test,
// the tiles' picture is the main-window test's fake.
#include "tests/classroom/qml/support/QmlFakes.h"

#include <QtQml>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *)
    {
        registerQmlFakes(QStringLiteral(LUMO_DUOPUPIL_TESTS "/fakes/"), {{"VideoRender", "FakeVideoRender.qml"}});
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_duopupilwindow, Setup)

#include "main.moc"
