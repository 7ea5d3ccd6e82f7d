// The observer's audio/video bridge: which channel joins and leaves reach its
// screens (the lesson's students only), what it leaves in the lesson record,
// local media and the channel the teacher's supplier names.
#include "AudioVideoManager.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "GroupdeskRecords.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A channel service that writes down what it is asked.
class FakeChannel : public AudioVideoBase
{
public:
    // The arguments are ignored and the last, non-const string is left as it came, so a test
    // learns that an init happened but not with which values.
    bool initChannel(int, int, const QString &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, QString &) override
    {
        calls << "init";
        return true;
    }
    bool enterChannel(const char *, const char *, const char *, quint32, AvRights &, int) override
    {
        calls << "enter";
        // Reported before the call returns, so a directly connected slot runs while enterChannel()
        // is still on the stack.
        emit createRoomSucess();
        return true;
    }
    bool leaveChannel() override { calls << "leave"; return true; }
    bool openLocalVideo() override { calls << "openVideo"; return true; }
    bool closeLocalVideo() override { calls << "closeVideo"; return true; }
    bool openLocalAudio() override { calls << "openAudio"; return true; }
    bool closeLocalAudio() override { calls << "closeAudio"; return true; }

    // Hands over the calls since the last take() and empties the list in one swap, so each check
    // sees only what happened after the previous one.
    QStringList take() { QStringList out; out.swap(calls); return out; }
    QStringList calls;
};

// Creates a fake on the first request for its number and keeps it until the process ends. The
// accessors given to the manager and the tests therefore look at the same object, and no pointer
// to it goes stale between tests.
FakeChannel *channel(int number)
{
    static QMap<int, FakeChannel *> channels;
    if (!channels.contains(number))
        channels.insert(number, new FakeChannel);
    return channels.value(number);
}

Student student(const QString &id, int uid)
{
    Student s;
    s.userId = id;
    s.uid = uid;
    s.type = QStringLiteral("B");
    return s;
}

// Global because a Qt message handler is a plain function pointer and cannot carry a test object
// with it.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log.append(text);
}

} // namespace

// Each test builds its own bridge on the stack, but the fakes, the manager, StudentData and
// TemporaryParameter live as long as the process. A new test that changes more of that shared
// state has to reset it in init() or cleanup().
class TestSitinMiniChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void joins_data();
    void joins();
    void twoBridges();
    void localMedia_data();
    void localMedia();
    void supplierChoosesTheChannel_data();
    void supplierChoosesTheChannel();
    void closeUploadsLeavesAndEnds();
};

void TestSitinMiniChannel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    GroupdeskRecords::handOut();
    ExternalCallChanncel::setOptions(SitinMiniProfile::channel());
    // All four numbers get a fake, also the one no supplier picks, so that
    // supplierChoosesTheChannel() can see that the others were not entered. The lambda copies n,
    // since the loop variable is gone when the manager calls it.
    for (int n : {1, 2, 3, 4})
        AudioVideoManager::setChannelAccessor(n, [n] { return static_cast<AudioVideoBase *>(channel(n)); });
}

void TestSitinMiniChannel::init()
{
    StudentData *sd = StudentData::gestance();
    sd->m_self = Student();
    // The observer is not in the student list below, which is why a join of uid 3001 must raise
    // nothing.
    sd->m_self.userId = sd->m_currentUserId = QStringLiteral("3001");
    sd->m_agoraUid = QStringLiteral("3001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->m_teacher.uid = 2002;
    // Two students share uid 1005: only the first is theirs.
    sd->m_student = {student("1003", 1003), student("1004", 1004), student("1005", 1005), student("1006", 1005)};
    sd->m_usersInRoom.clear();
    sd->m_lessonId = QStringLiteral("9001");
    sd->m_cameraAllowed = QStringLiteral("1");
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
    TemporaryParameter::gestance()->m_videoType = QStringLiteral("1");
    // Drops what earlier tests left in the lists, including a leave caused by their cleanup().
    for (int n : {1, 2, 3, 4})
        channel(n)->take();
    g_log.clear();
    qInstallMessageHandler(keepLog);
}

void TestSitinMiniChannel::cleanup()
{
    // The handler goes first, so that messages of the leave below are not collected. The leave
    // itself is needed because the manager outlives the test's bridge and could still be in a
    // channel.
    qInstallMessageHandler(nullptr);
    AudioVideoManager::getInstance()->leaveCurrentChannel();
}

void TestSitinMiniChannel::joins_data()
{
    QTest::addColumn<uint>("uid");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("userId"); // empty: nothing raised
    QTest::newRow("student joins") << 1004u << 1 << "1004";
    QTest::newRow("student leaves") << 1004u << 0 << "1004";
    QTest::newRow("teacher") << 2002u << 1 << "";
    QTest::newRow("the observer") << 3001u << 1 << "";
    QTest::newRow("unknown uid") << 7777u << 1 << "";
    // 1003, 1004, 1005 and 1006 are searched for uid 1005: the third entry matches first, so 1006,
    // which has the same uid, must stay unmarked.
    QTest::newRow("two students, one uid") << 1005u << 1 << "1005";
}

void TestSitinMiniChannel::joins()
{
    QFETCH(uint, uid);
    QFETCH(int, status);
    QFETCH(QString, userId);
    ExternalCallChanncel bridge;
    QSignalSpy joined(&bridge, &ExternalCallChanncel::sigJoinroom);
    // The bridge and the spy have to exist before this. The checks follow without a wait, so the
    // bridge must handle the signal inside the emit.
    emit AudioVideoManager::getInstance()->sigJoinOrLeaveRoom(uid, status);

    // Shows that the bridge did get the signal. Without this, the rows that expect silence would
    // also pass with a bridge that was never connected.
    QVERIFY(g_log.contains(QStringLiteral("===sloJoinroom== %1 %2").arg(uid).arg(status)));
    StudentData *sd = StudentData::gestance();
    if (userId.isEmpty()) {
        QCOMPARE(joined.size(), 0);
        QVERIFY(sd->m_usersInRoom.isEmpty());
        for (const Student &s : sd->m_student)
            QVERIFY(s.avJoined.isEmpty());
        QVERIFY(g_log.filter(QStringLiteral("=====uids=====")).isEmpty());
        return;
    }
    QCOMPARE(joined.size(), 1);
    QCOMPARE(joined.first().at(0).toUInt(), uid);
    QCOMPARE(joined.first().at(1).toString(), userId);
    QCOMPARE(joined.first().at(2).toInt(), status);
    QVERIFY(sd->m_usersInRoom.contains(userId));
    // A leave marks the student as well.
    for (const Student &s : sd->m_student)
        QCOMPARE(s.avJoined, s.userId == userId ? QStringLiteral("1") : QString());
    // Strings are logged in quotes and the number is not: for uid 1004 the line ends in 1004
    // "1004" "1".
    QVERIFY(g_log.contains(QStringLiteral("=====uids===== %1 \"%2\" \"1\"").arg(uid).arg(userId)));
}

// Both bridges hear the same manager, so one join is handled twice: two log lines and one signal
// from each, but still a single entry in the room set. Handling a join a second time must change
// nothing in the lesson record.
void TestSitinMiniChannel::twoBridges()
{
    ExternalCallChanncel strip;
    ExternalCallChanncel window;
    QSignalSpy a(&strip, &ExternalCallChanncel::sigJoinroom);
    QSignalSpy b(&window, &ExternalCallChanncel::sigJoinroom);
    emit AudioVideoManager::getInstance()->sigJoinOrLeaveRoom(1003, 1);
    QCOMPARE(a.size(), 1);
    QCOMPARE(b.size(), 1);
    QCOMPARE(g_log.filter(QStringLiteral("===sloJoinroom==")).size(), 2);
    const StudentData *sd = StudentData::gestance();
    QCOMPARE(sd->m_usersInRoom.size(), 1);
    QCOMPARE(sd->m_student.first().avJoined, QStringLiteral("1"));
}

void TestSitinMiniChannel::localMedia_data()
{
    // Audio comes before video in the expected calls because the test asks in that order.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("empty opens") << "" << QStringList{"openAudio", "openVideo"};
    QTest::newRow("1 opens") << "1" << QStringList{"openAudio", "openVideo"};
    QTest::newRow("0 closes") << "0" << QStringList{"closeAudio", "closeVideo"};
}

void TestSitinMiniChannel::localMedia()
{
    QFETCH(QString, status);
    QFETCH(QStringList, calls);
    ExternalCallChanncel bridge;
    bridge.initVideoChancel();
    // Supplier 1 from init() leads to channel 1. Taking the list here also removes the entering
    // calls, so the exact comparison below sees the media calls alone.
    QVERIFY(channel(1)->take().contains("enter"));
    // The status decides, not the method's name: "0" closes, while "1" and an empty string open.
    bridge.closeAudio(status);
    bridge.closeVideo(status);
    QCOMPARE(channel(1)->take(), calls);
    bridge.setStayInclassroom();
    QVERIFY(channel(1)->take().contains("leave"));
}

void TestSitinMiniChannel::supplierChoosesTheChannel_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<int>("channel");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    // Supplier and channel number differ here: supplier 3 leads to channel 4, and channel 3 must
    // stay unused.
    QTest::newRow("3") << "3" << 4;
}

void TestSitinMiniChannel::supplierChoosesTheChannel()
{
    QFETCH(QString, supplier);
    QFETCH(int, channel);
    TemporaryParameter::gestance()->m_supplier = supplier;
    ExternalCallChanncel bridge;
    bridge.changeChanncel();
    for (int n : {1, 2, 3, 4})
        QCOMPARE(::channel(n)->take().contains("enter"), n == channel);
}

void TestSitinMiniChannel::closeUploadsLeavesAndEnds()
{
    QProcess helper;
    // Closing ends the process it runs in, so it happens in a helper program whose printed lines
    // are checked here.
    helper.start(QStringLiteral(LUMO_BIN_DIR "/sitinmini_closehelper"), QStringList());
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const int closing = lines.indexOf(QStringLiteral("closing"));
    // A missing marker gives -1, and 0 would mean that the helper printed nothing before it; both
    // fail and show the whole output.
    QVERIFY2(closing > 0, qPrintable(lines.join('\n')));
    // Everything up to the marker is cut off, so uploads or leaves during the helper's start
    // cannot be taken for those of the close.
    lines = lines.mid(closing + 1);
    QCOMPARE(lines.first(), QStringLiteral("log ExternalCallChanncel::closeAlllWidget"));
    // The daily log refused and tried twice (the channel log, never written, costs no request),
    // then the channel left, then the end of this process.
    const QStringList uploads = lines.filter(QStringLiteral("upload /log/logUpload"));
    QCOMPARE(uploads.size(), 2);
    // Both attempts must name the daily log; the pattern is tied to the end of the line, so a
    // longer file name does not match.
    QCOMPARE(uploads.filter(QRegularExpression(QStringLiteral("sitinmini\\w*_\\d{4}-\\d\\d-\\d\\d\\.log$"))).size(), 2);
    const int leave = lines.indexOf(QStringLiteral("leave"));
    QVERIFY(leave > lines.indexOf(uploads.last()));
    QCOMPARE(lines.last(), QStringLiteral("exit 0"));
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included below, after the class.
QTEST_MAIN(TestSitinMiniChannel)
#include "tst_sitinminichannel.moc"
