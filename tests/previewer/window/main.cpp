// Setup of the previewer's window tests: its QML types replaced by small
// fakes and the layout's context properties of a 1920 x 1080 screen;
// "probe" records what the fakes were asked.
#include "tests/classroom/qml/support/QmlFakes.h"

#include <QtQml>
#include <QtQuickTest>

// The meeting point of the fakes and the test cases in QML: fakes note their calls with push(), a
// case reads them with take(), and the object properties let a case reach a fake that was stored
// there. A write from QML emits changed(), so bindings follow.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *lines MEMBER lines NOTIFY changed)
    Q_PROPERTY(QObject *channel MEMBER channel NOTIFY changed)
    Q_PROPERTY(QObject *cloudClass MEMBER cloudClass NOTIFY changed)
    Q_PROPERTY(QObject *lessonDocs MEMBER lessonDocs NOTIFY changed)
    Q_PROPERTY(QObject *loadInfor MEMBER loadInfor NOTIFY changed)
    Q_PROPERTY(QObject *homework MEMBER homework NOTIFY changed)
    Q_PROPERTY(QString supplier MEMBER supplier NOTIFY changed)
signals:
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    // Swapping hands over the calls and empties the list in one step, so the next take() holds
    // only what came after.
    Q_INVOKABLE QStringList take()
    {
        QStringList out;
        out.swap(calls);
        return out;
    }
    QStringList calls;
    // Plain pointers without ownership, null until something is assigned.
    QObject *lines = nullptr;
    QObject *channel = nullptr;
    QObject *cloudClass = nullptr;
    QObject *lessonDocs = nullptr;
    QObject *loadInfor = nullptr;
    QObject *homework = nullptr;
    QString supplier = QStringLiteral("1");
};

// Stands for the page images: the board view listens to its signal.
class PageImages : public QObject
{
    Q_OBJECT
signals:
    void reShowOffsetImage(int width, int height);
};

// Qt Quick Test finds the slot by its name and calls it with the engine before the test's QML is
// loaded, so the types and context properties are already there.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_GLANCER_TESTS "/fakes/");
        registerQmlFakes(fakes, {
            {"TrailBoard", "FakeTrailBoard.qml"},       {"ExternalCallChanncel", "FakeExternalCallChanncel.qml"},
            {"HandlPingInfor", "FakeHandlPingInfor.qml"}, {"CurriculumData", "FakeCurriculumData.qml"},
            {"LuCloudClassManagerAdapter", "FakeCloudClass.qml"}, {"MxResLoader", "FakeMxResLoader.qml"},
            {"NetworkAccessManagerInfor", "FakeLessonDocs.qml"}, {"LoadInforMation", "FakeLoadInfor.qml"},
            {"LuHomeWorkManagerAdapter", "FakeHomework.qml"}});
        QQmlContext *context = engine->rootContext();
        // The values fit together: 1920 - 2 * 112 = 1696 and 1080 - 2 * 63 = 954 centre the full
        // area, and the right column ends at 1654 + 266 = 1920. Change them as a set.
        setContextProperties<QVariant>(context, {
            {"disibleOss", QStringLiteral("true")}, {"fullWidths", 1920}, {"fullHeights", 1080},
            {"fullWidth", 1696}, {"fullHeight", 954}, {"fullWidthX", 112}, {"fullHeightY", 63},
            {"midWidth", 1259.52}, {"midHeight", 708.48}, {"midWidthX", 116}, {"midHeightY", 108},
            {"midHeightYs", 156}, {"leftWidth", 114}, {"leftHeight", 1080}, {"leftMidWidth", 88},
            {"leftMidHeight", 1032}, {"leftWidthX", 14}, {"leftWidthY", 24}, {"rightWidth", 266},
            {"rightHeight", 1080}, {"rightWidthX", 1654}, {"rightWidthY", 0}, {"lessonIsFinished", false},
            {"currentIsOldVersion", false}});
        // The context does not take ownership; both objects are members of Setup and are shared by
        // all engines it is given.
        context->setContextProperty(QStringLiteral("getOffSetImage"), &m_images);
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    Probe m_probe;
    PageImages m_images;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_glancerwindow, Setup)

#include "main.moc"
