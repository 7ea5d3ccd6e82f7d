// Setup of the home screen tests: the services replaced by QML fakes that
// record their calls and answer from what the test sets; the URL handler
// records what the pages open in the browser.
#include <QDesktopServices>
#include <QtQml>
#include <QtQuickTest>

class UrlRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList urls MEMBER urls NOTIFY changed)
signals:
    void changed();

public slots:
    void open(const QUrl &url)
    {
        urls.append(url.toString());
        emit changed();
    }

public:
    QStringList urls;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_HOME_SCREEN_TESTS "/fakes/");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeMiniLessonManager.qml"), "LuMiniLessonManager", 1, 0,
                        "LuMiniLessonManager");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeDeviceTesting.qml"), "Ludevicetesting", 1, 1,
                        "Ludevicetesting");
        static UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        engine->rootContext()->setContextProperty(QStringLiteral("urlRecorder"), &recorder);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeWebView"),
                                                  QUrl::fromLocalFile(fakes + "FakeWebView.qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_homescreens, Setup)
#include "main.moc"
