// Setup of the main-window tests: the window's native types replaced by small
// fakes, the layout of a 1440 x 900 screen, and "probe" recording what the
// fakes were asked. The window and its views are the program's resources.
#include "tests/classroom/qml/support/QmlFakes.h"
#include "ScreenLayout.h"

#include <QtQml>
#include <QtQuickTest>

class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool otherTeacher MEMBER otherTeacher NOTIFY changed)
signals:
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    Q_INVOKABLE QStringList take()
    {
        QStringList out;
        out.swap(calls);
        return out;
    }
    Q_INVOKABLE void reset()
    {
        calls.clear();
        otherTeacher = false;
    }

    QStringList calls;
    bool otherTeacher = false;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_DUOPUPIL_TESTS "/fakes/");
        registerQmlFakes(fakes, {{"TrailBoard", "FakeTrailBoard.qml"},
                                 {"CurriculumData", "FakeCurriculumData.qml"},
                                 {"ExternalCallChanncel", "FakeExternalCallChanncel.qml"},
                                 {"NetworkAccessManagerInfor", "FakeNetworkAccessManagerInfor.qml"},
                                 {"VideoRender", "FakeVideoRender.qml"}});
        registerFakeServices(fakes, {"HandlPingInfor", "LuCloudClassManagerAdapter", "LuHomeworkManagerAdapter",
                                     "LuHomeworkWrittingBoard"});
        QQmlContext *context = engine->rootContext();
        for (const auto &property : ScreenLayout::compute(1440, 900).properties())
            context->setContextProperty(property.first, property.second);
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    Probe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_duopupilmainwindow, Setup)

#include "main.moc"
