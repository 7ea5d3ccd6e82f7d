// Setup of the popup tests: the roster model is a QML fake whose answers come
// from the context property "rosterState", which the tests fill.
#include "tests/classroom/qml/support/QmlWarnings.h"

#include <QQmlPropertyMap>
#include <QtQml>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        collectQmlWarnings(engine);
        auto *state = new QQmlPropertyMap(engine);
        state->insert(QStringLiteral("userType"), QStringLiteral("A"));
        state->insert(QStringLiteral("userName"), QStringLiteral("王小明"));
        state->insert(QStringLiteral("userIds"), QStringList());
        state->insert(QStringLiteral("uids"), QVariantMap());
        state->insert(QStringLiteral("online"), QVariantMap());
        engine->rootContext()->setContextProperty(QStringLiteral("rosterState"), state);
        qmlRegisterType(QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/FakeCurriculumData.qml")),
                        "CurriculumData", 1, 0, "CurriculumData");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_popupwidget, Setup)

#include "main.moc"
