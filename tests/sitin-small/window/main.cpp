// Setup of the window tests: the window's QML types replaced by small fakes
// (board, channel bridge, line watch, roster) and the layout's context
// properties of a 1440 x 900 screen; "probe" records what the fakes were asked.
#include "tests/classroom/qml/support/QmlFakes.h"

#include <QFile>
#include <QtQml>
#include <QtQuickTest>

// Lets the window's QML run under Qt Quick Test without its real services. Setup registers the
// fake types and sets the layout numbers on the engine's root context before the tests load, and
// hands them the one Probe it owns. The fakes report their calls and channel bridges to this
// object, and the tests read them back and set the values the fakes answer with; reset() returns
// it to its starting values between tests.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userType MEMBER userType NOTIFY changed)
    Q_PROPERTY(bool teacherOnline MEMBER teacherOnline NOTIFY changed)
    Q_PROPERTY(QObject *lines MEMBER lines NOTIFY changed)
    Q_PROPERTY(QString online MEMBER online NOTIFY changed)
    Q_PROPERTY(QString camera MEMBER camera NOTIFY changed)
signals:
    // Shared by all five properties. Qt emits it when QML writes one of them; a plain assignment
    // in C++, as in reset(), does not.
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    // Hands over the recorded calls and empties the list in one step, so each call sees only what
    // was pushed since the last.
    Q_INVOKABLE QStringList take()
    {
        QStringList out;
        out.swap(calls);
        return out;
    }
    // Every channel bridge made, in order (the window's, then the video panel's).
    Q_INVOKABLE void addChannel(QObject *channel) { channels.append(channel); }
    // An index beyond the list gives null, so a test can ask for a bridge that has not been made
    // yet.
    Q_INVOKABLE QObject *channel(int i) const { return channels.value(i); }
    // Whether the program's resources hold that file.
    Q_INVOKABLE bool hasResource(const QString &path) const { return QFile::exists(QStringLiteral(":/") + path); }
    Q_INVOKABLE void reset()
    {
        calls.clear();
        channels.clear();
        userType = QStringLiteral("B");
        teacherOnline = true;
        online = QStringLiteral("1");
        camera = QStringLiteral("1");
    }

    QStringList calls;
    // Plain pointers to objects owned elsewhere; clearing the list deletes nothing.
    QList<QObject *> channels;
    QString userType = QStringLiteral("B");
    bool teacherOnline = true;
    QString online = QStringLiteral("1");
    QString camera = QStringLiteral("1");
    QObject *lines = nullptr;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    // Qt Quick Test finds this slot by its name, so renaming it would leave the fakes
    // unregistered.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_SITINMINI_TESTS "/fakes/");
        registerQmlFakes(fakes, {{"TrailBoard", "FakeTrailBoard.qml"},
                                 {"ExternalCallChanncel", "FakeExternalCallChanncel.qml"},
                                 {"HandlPingInfor", "FakeHandlPingInfor.qml"},
                                 {"CurriculumData", "FakeCurriculumData.qml"}});
        registerFakeServices(fakes, {"LuHomeworkManagerAdapter", "LuCloudClassManagerAdapter", "PanDuWriteBoard",
                                     "LuHomeworkWrittingBoard"});
        QQmlContext *context = engine->rootContext();
        // The numbers fit together: 1296 x 729 is a 16:9 area centred across the screen, with 72 +
        // 1296 + 72 = 1440.
        setContextProperties<int>(context, {
            {"fullWidths", 1440}, {"fullHeights", 900},  {"fullWidth", 1296},   {"fullHeight", 729},
            {"fullWidthX", 72},   {"fullHeightY", 86},   {"midWidth", 1080},    {"midHeight", 608},
            {"midWidthX", 60},    {"midHeightY", 80},    {"midHeightYs", 100},  {"leftWidth", 60},
            {"leftHeight", 900},  {"leftMidWidth", 60},  {"leftMidHeight", 900}, {"leftWidthX", 0},
            {"leftWidthY", 0},    {"rightWidth", 280},   {"rightHeight", 900},  {"rightWidthX", 1150},
            {"rightWidthY", 0}});
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
        context->setContextProperty(QStringLiteral("sitinminiQml"), QStringLiteral("qrc:/"));
    }

private:
    Probe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_sitinminiwindow, Setup)

#include "main.moc"
