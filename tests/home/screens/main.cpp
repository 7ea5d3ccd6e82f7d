// Setup of the small-group screen tests: the service replaced by a QML fake
// that records its calls and answers from what the test sets.
#include <QtQml>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_HOME_SCREEN_TESTS "/fakes/");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeMiniLessonManager.qml"), "LuMiniLessonManager", 1, 0,
                        "LuMiniLessonManager");
        engine->rootContext()->setContextProperty(QStringLiteral("fakeWebView"),
                                                  QUrl::fromLocalFile(fakes + "FakeWebView.qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_homescreens, Setup)
#include "main.moc"
