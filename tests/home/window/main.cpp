// Setup of the home window tests: the window's C++ types replaced by QML
// fakes that record their calls in "probe", the context values main sets
// (changeable per test), and a URL handler that records every page the
// window opens, so that no browser starts.
#include "tests/classroom/qml/support/QmlFakes.h"

#include <QDesktopServices>
#include <ctime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QtQml>
#include <QtQuickTest>

namespace {
// The lesson rules read local times: one fixed zone for every run.
const bool kZoneSet = [] {
    // This runs during static initialization, before main and so before Qt reads the zone; tzset
    // then makes the C library take up the new value.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    return true;
}();

// Built on first use, so it is ready no matter how early a message arrives. The message handler
// and the engine's warnings signal both append to it, and Probe::takeWarnings empties it.
QStringList &qmlWarnings()
{
    static QStringList list;
    return list;
}
QtMessageHandler previousHandler = nullptr;
// Keeps a warning or critical message only when its text names a QML file or a script error; a
// plain warning from elsewhere is left out. Every message is still passed on to the handler that
// was there before, so the output stays complete.
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        if (text.contains(QLatin1String(".qml")) || text.contains(QLatin1String("TypeError"))
            || text.contains(QLatin1String("ReferenceError")))
            qmlWarnings().append(text);
    }
    if (previousHandler)
        previousHandler(type, context, text);
}
}

// One object, seen by QML as "probe", carries the state between the fakes, the window and the
// tests. Nothing in C++ assigns account, lines, reminders or leaveCount: they are filled from QML,
// and reset() leaves them as they are.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *account MEMBER account NOTIFY changed)
    Q_PROPERTY(QObject *lines MEMBER lines NOTIFY changed)
    Q_PROPERTY(QObject *reminders MEMBER reminders NOTIFY changed)
    Q_PROPERTY(QStringList urls MEMBER urls NOTIFY changed)
    Q_PROPERTY(QVariantList loginInfo MEMBER loginInfo NOTIFY changed)
    Q_PROPERTY(QVariant leaveCount MEMBER leaveCount NOTIFY changed)
signals:
    // Shared by all the properties, so a change to one makes the bindings on the others run again
    // too.
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    Q_INVOKABLE QStringList take()
    {
        // Swapping hands over the list and leaves an empty one: after push("a") and push("b"), the
        // first take() gives both and the next gives none.
        QStringList out;
        out.swap(calls);
        return out;
    }
    // Needs the engine, because it sets context values. Recorded warnings are not cleared here;
    // they go only through takeWarnings().
    Q_INVOKABLE void reset()
    {
        calls.clear();
        urls.clear();
        loginInfo.clear();
        // Of the context values, only "version" and "userInfo" are put back. A test that changes
        // another one through setContext has to restore it itself.
        setContext(QStringLiteral("version"), QJsonObject{{"version", "5.04.01.131"}, {"update", false}, {"status", 0}});
        setContext(QStringLiteral("userInfo"), QJsonArray());
        // Clearing the members directly sends no signal, so the bindings are told here.
        emit changed();
    }
    // QML warnings and errors since the last call.
    Q_INVOKABLE QStringList takeWarnings()
    {
        QStringList out;
        out.swap(qmlWarnings());
        return out;
    }
    Q_INVOKABLE void setContext(const QString &name, const QVariant &value)
    {
        engine->rootContext()->setContextProperty(name, value);
    }

public slots:
    // QDesktopServices calls this by its name given as a string, so renaming it or making it a
    // plain method would break the recording without a compile error.
    void openUrl(const QUrl &url)
    {
        urls.append(url.toString());
        emit changed();
    }

public:
    // Not owned, and null until Setup::qmlEngineAvailable has run.
    QQmlEngine *engine = nullptr;
    QStringList calls;
    QStringList urls;
    QVariantList loginInfo;
    QVariant leaveCount;
    QObject *account = nullptr;
    QObject *lines = nullptr;
    QObject *reminders = nullptr;
};

// Qt Quick Test finds these slots by name: the first runs once the application exists, the second
// once for each QML test file, each with an engine of its own. The probe is shared by all of them.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        previousHandler = qInstallMessageHandler(recordWarnings);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_probe, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_probe, "openUrl");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Set before anything else, since the reset at the end works through this pointer and it
        // must not point to the engine of an earlier test file.
        m_probe.engine = engine;
        // Every QML error and warning the pages raise, for the tests to check.
        QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &warnings) {
            // The engine by default also prints its warnings, which reach recordWarnings, so one
            // error can be listed twice; the number of entries is not the number of errors.
            for (const QQmlError &e : warnings)
                qmlWarnings().append(e.toString());
        });
        const QString fakes = QStringLiteral(LUMO_HOME_TESTS "/window/fakes/");
        // The fakes have to be registered before the test file is loaded, because its imports are
        // resolved then.
        registerQmlFakes(fakes, {{"LuAccountManagerAdapter", "FakeAccount.qml"},
                                 {"PingThreadManagerAdapter", "FakeLineTest.qml"},
                                 {"LuMassgeRemindManager", "FakeReminders.qml"},
                                 {"LuLessonManagerAdapter", "FakeLessons.qml"}});
        // The small-group page's service and the device test: the screens' fakes.
        const QString screenFakes = QStringLiteral(LUMO_HOME_TESTS "/screens/fakes/");
        registerQmlFakes(screenFakes, {{"LuMiniLessonManager", "FakeMiniLessonManager.qml"}});
        registerQmlFakes(screenFakes, {{"Ludevicetesting", "FakeDeviceTesting.qml"}}, 1, 1);
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("isStageEnvironment"), false);
        setContextProperties<QString>(context, {
            {"URL_ForgetPassword", "https://web.test/forget"}, {"URL_SignUp", "https://web.test/signup"},
            {"URL_LiveLesson", "https://web.test/live"},
            {"URL_ClassroomReport", "https://web.test/classroomreport?lessonId="},
            {"URL_Plan", "https://web.test/plan?userId="}, {"URL_SqReport", "https://web.test/sq"},
            {"URL_MyLive", "https://web.test/mylive"}, {"URL_DoviRerazOrderList", "https://web.test/orders"},
            {"URL_DoviRerazHomePage", "https://web.test/mini"}});
        context->setContextProperty(QStringLiteral("appversion"), QStringLiteral("5.04.01.131"));
        context->setContextProperty(QStringLiteral("stagePageAccessCode"), QStringLiteral("vintoqe"));
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
        context->setContextProperty(QStringLiteral("fakeWebView"),
                                    QUrl::fromLocalFile(screenFakes + QLatin1String("FakeWebView.qml")).toString());
        context->setContextProperty(QStringLiteral("homeQml"),
                                    QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_QML "/")).toString());
        // Comes last: it clears what an earlier test file left behind and gives the new engine's
        // context its "version" and "userInfo".
        m_probe.reset();
    }

private:
    Probe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_homewindow, Setup)

#include "main.moc"
