// The hands-up plug-in loaded as a host loads it (QPluginLoader from the
// add-on folder), and the add-ons' host on bad input.
#include "AddonHost.h"
#include "IHandsUpCtrl.h"

#include <QJsonDocument>
#include <QPluginLoader>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// LUMO_BIN_DIR has to expand to a string literal, because it is joined with the rest of the path
// at compile time.
const QString kPlugin = QStringLiteral(LUMO_BIN_DIR "/addons/libLuHandsUpManager.so");

// QJsonObject keeps its keys sorted, so the text does not depend on insertion order. Expected
// strings must therefore list keys alphabetically: groupId, type, uid.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// QtTest runs the private slots in declared order, initTestCase() first, and pairs a test with its
// rows by the _data suffix. The tests share one plug-in object, so each makes its own spies and
// counts only the signals emitted during its own run.
class TestAddonsHandsUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void metadata();
    void contents_data();
    void contents();
    void eventsAndQuietOperations();
    void oneInstance();
    void hostDrivesBoth();
    void hostBadInput_data();
    void hostBadInput();

private:
    // Only the path is set here; the library is loaded by the instance() call in initTestCase().
    QPluginLoader m_loader{kPlugin};
    // Borrowed from the loader, which owns the plug-in's root object; do not delete it.
    IHandsUpCtrl *m_ctrl = nullptr;
};

// A failure here makes QtTest skip the test functions, which is why they use m_ctrl without a null
// check.
void TestAddonsHandsUp::initTestCase()
{
    QObject *instance = m_loader.instance();
    QVERIFY2(instance, qPrintable(m_loader.errorString()));
    m_ctrl = qobject_cast<IHandsUpCtrl *>(instance);
    QVERIFY(m_ctrl);
}

void TestAddonsHandsUp::metadata()
{
    // The loader wraps the plug-in's own JSON: IID and className sit at the top level, the
    // plug-in's part under MetaData. That part is compared as whole text, so an added field fails
    // too.
    const QJsonObject meta = m_loader.metaData();
    QCOMPARE(meta.value("IID").toString(), QStringLiteral("org.qt-project.Qt.Plugin.IHandsUpCtrl/1.0"));
    QCOMPARE(meta.value("className").toString(), QStringLiteral("LuHandsUpManager"));
    QCOMPARE(compact(meta.value("MetaData").toObject()), QStringLiteral("{\"Keys\":[]}"));
}

void TestAddonsHandsUp::contents_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("group");
    // Used by the "operate" rows only; request and cancel rows carry 0 as a filler.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("content");
    QTest::newRow("request") << "request" << "u1" << "12" << 0 << R"({"groupId":12,"type":"req","uid":"u1"})";
    // The text goes to the plug-in unconverted, so "x" becoming 0 is the plug-in's doing. The call
    // still returns 0 and still emits.
    QTest::newRow("request, group not a number") << "request" << "u1" << "x" << 0 << R"({"groupId":0,"type":"req","uid":"u1"})";
    QTest::newRow("cancel") << "cancel" << "u2" << "7" << 0 << R"({"groupId":7,"type":"cancel","uid":"u2"})";
    QTest::newRow("force up") << "operate" << "u3" << "5" << 1 << R"({"groupId":5,"type":"forceUp","uid":"u3"})";
    QTest::newRow("force down") << "operate" << "u3" << "5" << 2 << R"({"groupId":5,"type":"forceDown","uid":"u3"})";
    QTest::newRow("agree") << "operate" << "u3" << "5" << 3 << R"({"groupId":5,"type":"agree","uid":"u3"})";
    QTest::newRow("refused") << "operate" << "u3" << "5" << 4 << R"({"groupId":5,"type":"refused","uid":"u3"})";
    // Present and empty, not missing.
    QTest::newRow("unknown operation") << "operate" << "u3" << "5" << 9 << R"({"groupId":5,"type":"","uid":"u3"})";
}

void TestAddonsHandsUp::contents()
{
    QFETCH(QString, call);
    QFETCH(QString, uid);
    QFETCH(QString, group);
    QFETCH(int, operation);
    // The host's way: the signal by name.
    QSignalSpy spy(m_ctrl, SIGNAL(sigMsgContent(QJsonObject)));
    // A signature given as text is resolved at run time; a misspelt one would leave the spy
    // invalid and empty.
    QVERIFY(spy.isValid());
    int result = -1;
    // Text other than "request" and "cancel" falls through to operateHandsUp(), which takes the
    // group as an int, hence the toInt() there.
    if (call == "request")
        result = m_ctrl->requestHandsUp(uid, group);
    else if (call == "cancel")
        result = m_ctrl->cancelHandsUp(uid, group);
    else
        result = m_ctrl->operateHandsUp(uid, group.toInt(), operation);
    QCOMPARE(result, 0);
    // The spy records during the emit, so no event loop is needed before counting.
    QCOMPARE(spy.size(), 1);
    const QJsonObject content = spy.first().first().toJsonObject();
    QTEST(compact(content), "content");
    // JSON has a single number type: isDouble() holds for 12 and not for "12".
    QVERIFY(content.value("groupId").isDouble());
}

void TestAddonsHandsUp::eventsAndQuietOperations()
{
    QSignalSpy events(m_ctrl, SIGNAL(sigHandsUpEvent(QString, int)));
    QSignalSpy contents(m_ctrl, SIGNAL(sigMsgContent(QJsonObject)));
    QSignalSpy up(m_ctrl, SIGNAL(sigUpdateUpStudentList(QString, int)));
    QSignalSpy all(m_ctrl, SIGNAL(sigUpdateAllStudentList(QString, int)));
    QCOMPARE(m_ctrl->handsUpEvent("u9", 3), 0);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().at(0).toString(), QStringLiteral("u9"));
    QCOMPARE(events.first().at(1).toInt(), 3);
    // These three calls only have to return 0; what they emit is checked through the spies below.
    QCOMPARE(m_ctrl->receiveMessage(QJsonObject{{"type", "req"}}), 0);
    QCOMPARE(m_ctrl->reservedStringOperation1("a"), 0);
    QCOMPARE(m_ctrl->reservedStringOperation2("b"), 0);
    m_ctrl->requestHandsUp("u1", "1");
    // One content in total, from the request just made: the calls before it sent none, and the
    // request proves that the spy was listening.
    QCOMPARE(contents.size(), 1);
    QVERIFY(up.isEmpty() && all.isEmpty());
}

void TestAddonsHandsUp::oneInstance()
{
    // Loaders of the same file share one library and its root object, so a second loader must
    // return the same pointer rather than a new controller.
    QPluginLoader again(kPlugin);
    QCOMPARE(again.instance(), static_cast<QObject *>(m_ctrl));
}

void TestAddonsHandsUp::hostDrivesBoth()
{
    // The whole output is compared, so an extra or reordered line fails. A hands-up signal is
    // printed before its "result 0" because it is emitted inside the call. In the page command, 1
    // 2 2 4 0.5 come back as width 1, height 2, current page 2, total 4 and offset 0.5.
    const QStringList lines = host({"load " + kPlugin, "handsup request u1 12", "handsup operate u2 3 3",
                                    "handsup event u4 2", "relay page http://127.0.0.1/p.png q1 1 2 2 4 0.5",
                                    "relay plan 5000000000 2 3"});
    QCOMPARE(lines, (QStringList{
                        R"(loaded LuHandsUpManager org.qt-project.Qt.Plugin.IHandsUpCtrl/1.0 {"Keys":[]})",
                        R"(content {"groupId":12,"type":"req","uid":"u1"})", "result 0",
                        R"(content {"groupId":3,"type":"agree","uid":"u2"})", "result 0",
                        "signal sigHandsUpEvent u4 2", "result 0",
                        "signal sigOffsetY 0.5", "signal sigSendUrl http://127.0.0.1/p.png 1 2 true q1",
                        "signal sigCurrentPage 2", "signal sigTotalPage 4",
                        "signal sigPlanChange 5000000000 2 3", "exit normal 0"}));
}

void TestAddonsHandsUp::hostBadInput_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("expected"); // a line the host must print
    QTemporaryDir dir;
    QTest::newRow("not a plug-in") << QStringList{"load " LUMO_FIXTURES_DIR "/proc/stat-sample"} << "error ";
    QTest::newRow("missing file") << QStringList{"load /nonexistent/libNothing.so"} << "error ";
    // A Qt plug-in of another interface: refused by its IID.
    QTest::newRow("another IID") << QStringList{"load " + QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms/libqoffscreen.so"}
                                 << "error not a plug-in of ours: ";
    QTest::newRow("hands-up before a load") << QStringList{"handsup request u1 1"} << "error no hands-up plug-in loaded";
    // The two spaces before "1 1" are deliberate: the empty url is printed between them. The
    // trailing space likewise precedes an empty question id.
    QTest::newRow("empty page model") << QStringList{"relay empty"} << "signal sigSendUrl  1 1 false ";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "error unknown command frobnicate";
}

void TestAddonsHandsUp::hostBadInput()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, expected);
    const QStringList lines = host(commands);
    // Bad input must not end the host early: after the error it still finishes normally with code
    // 0.
    QCOMPARE(lines.last(), QStringLiteral("exit normal 0"));
    bool seen = false;
    // A prefix match, so a row can expect just "error " and leave the loader's own wording open.
    for (const QString &l : lines)
        seen = seen || l.startsWith(expected);
    QVERIFY2(seen, qPrintable(lines.join(" | ")));
}

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAddonsHandsUp)
#include "tst_addonshandsup.moc"
