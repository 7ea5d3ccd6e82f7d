// Setup of the sit-in screen tests: the screen's C++ types replaced by small
// fakes (board, roster, channel facade, line watch, services) and the layout
// of a 1440 x 900 screen; "probe" records what the fakes were asked and holds
// the roster's answers.
#include "tests/classroom/qml/support/QmlFakes.h"
#include "ScreenLayout.h"

#include <QQmlError>
#include <QtQml>

#include <memory>
#include <QtQuickTest>

// Builds a Qt Quick Test executable whose QML tests run against registered fakes. For each engine
// the test runner creates, Setup registers the fakes and publishes the layout values, the list of
// QML warnings and the probe as root context properties. All engines share the one Probe, so
// recorded calls and changed answers carry over until take() or reset() clears them.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString online MEMBER online NOTIFY changed)
    Q_PROPERTY(QString camera MEMBER camera NOTIFY changed)
    Q_PROPERTY(QString brush MEMBER brush NOTIFY changed)
    Q_PROPERTY(bool pageRight MEMBER pageRight NOTIFY changed)
    Q_PROPERTY(QString classTime MEMBER classTime NOTIFY changed)
signals:
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    // Hands over the recorded calls and leaves the list empty: after two pushes the first take()
    // returns both, a second one none.
    Q_INVOKABLE QStringList take()
    {
        QStringList out;
        out.swap(calls);
        return out;
    }
    // Assigns the members directly, so changed() is not emitted, unlike a write from QML.
    Q_INVOKABLE void reset()
    {
        calls.clear();
        online = QStringLiteral("1");
        camera = QStringLiteral("1");
        brush = QStringLiteral("0");
        pageRight = false;
        classTime = QStringLiteral("0");
    }

    QStringList calls;
    // The starting values match those in reset(); change both together.
    QString online = QStringLiteral("1");
    QString camera = QStringLiteral("1");
    QString brush = QStringLiteral("0");
    bool pageRight = false;
    QString classTime = QStringLiteral("0");
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    // The test runner finds this slot by its name and calls it before the test's QML loads.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The engine's complaints about the screen's own resources.
        auto warnings = std::make_shared<QStringList>();
        engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), *warnings);
        // The lambda's shared pointer keeps the list alive as long as the connection, which ends
        // with the engine.
        QObject::connect(engine, &QQmlEngine::warnings, engine, [engine, warnings](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors) {
                if (error.url().scheme() == QLatin1String("qrc"))
                    warnings->append(error.toString());
            }
            // The context property holds a copy, so the grown list has to be set again.
            engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), *warnings);
        });
        const QString fakes = QStringLiteral(LUMO_SITIN_SCREEN_TESTS "/fakes/");
        registerQmlFakes(fakes, {{"TrailBoard", "FakeTrailBoard.qml"},
                                 {"ExternalCallChanncel", "FakeExternalCallChanncel.qml"},
                                 {"HandlPingInfor", "FakeHandlPingInfor.qml"},
                                 {"CurriculumData", "FakeCurriculumData.qml"},
                                 {"VideoRender", "FakeVideoRender.qml"}});
        registerFakeServices(fakes, {"LuHomeworkManagerAdapter", "LuCloudClassManagerAdapter", "PanDuWriteBoard",
                                     "LuHomeworkWrittingBoard", "ScreenshotSaveImage"});
        QQmlContext *context = engine->rootContext();
        for (const auto &p : ScreenLayout::compute(1440, 900).properties())
            context->setContextProperty(p.first, p.second);
        // The context does not own the probe; it stays a member of Setup.
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    Probe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_sitinscreen, Setup)

#include "main.moc"
