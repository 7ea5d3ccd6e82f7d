// The observer's channel facade: the signed key request (bounded), the
// supplier mapping with the two-step way into channel B2 and its video span,
// observer mode (local audio and video closed after entry), the own id that
// does not fit a channel uid, and the mutes.
#include "AudioVideoBase.h"
#include "AudioVideoManager.h"
#include "onetoone-sitin/av/ExternalCallChanncel.h"
#include "HttpStub.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace onetoone_sitin;

namespace {
// A channel that records what the switch asks of it.
class RecordingChannel : public AudioVideoBase
{
public:
    explicit RecordingChannel(const QString &name) : m_name(name) {}
    // Keeps only the mode, the role and the user id. Returning true lets the caller go on to enter
    // the channel.
    bool initChannel(int mode, int roleCode, const QString &userId, const QString &, const QString &,
                     const QString &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, const QString &, const QString &, QString &) override
    {
        calls << QStringLiteral("%1 init mode %2 role %3 user %4").arg(m_name).arg(mode).arg(roleCode).arg(userId);
        return true;
    }
    // The last argument is recorded as the span. A typical entry is "ch1 enter key KEY-42 name
    // LumoThSd7001 uid 900101 span 0".
    bool enterChannel(const char *key, const char *name, const char *, quint32 uid, AvRights &, int reserved) override
    {
        calls << QStringLiteral("%1 enter key %2 name %3 uid %4 span %5")
                     .arg(m_name, QString::fromLatin1(key), QString::fromLatin1(name))
                     .arg(uid)
                     .arg(reserved);
        return true;
    }
    bool leaveChannel() override { calls << m_name + " leave"; return true; }
    bool openLocalVideo() override { calls << m_name + " openVideo"; return true; }
    bool closeLocalVideo() override { calls << m_name + " closeVideo"; return true; }
    bool openLocalAudio() override { calls << m_name + " openAudio"; return true; }
    bool closeLocalAudio() override { calls << m_name + " closeAudio"; return true; }

    // Static, so that all channels write into one list: the tests see the order of calls across
    // channels, and the name in front tells which one was called.
    static QStringList calls;

private:
    QString m_name;
};
QStringList RecordingChannel::calls;

// The answer that init() sets for every test; keyFailures replaces it.
const QByteArray kKeyAnswer = R"({"result":"success","data":{"channelKey":"KEY-42"}})";
} // namespace

// The facade under test is created anew in each test, but it works on singletons that last for the
// whole run. initTestCase fills in what stays the same, and init() puts back before every test and
// data row what a test may have changed.
class TestSitinChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void keyRequest();
    void keyFailures_data();
    void keyFailures();
    void suppliers_data();
    void suppliers();
    void twoStepEntry();
    void beforeTheClassOnlyTheKey();
    void longOwnId();
    void aisleAndMutes();

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
    // The accessors given to AudioVideoManager return these same pointers, so the channels have to
    // stay alive for the whole run.
    QList<RecordingChannel *> m_channels;
};

void TestSitinChannel::initTestCase()
{
    QVERIFY(m_stub.start());
    // The lambda captures the pointer by value, so each accessor keeps its own channel. These
    // numbers are the manager's and differ from the platform's supplier text: supplier "3" ends up
    // in ch4.
    for (int supplier = 1; supplier <= 4; ++supplier) {
        auto *channel = new RecordingChannel(QStringLiteral("ch%1").arg(supplier));
        m_channels << channel;
        AudioVideoManager::setChannelAccessor(supplier, [channel] { return channel; });
    }
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("900101");
    // The channel name expected throughout, "LumoThSd7001", ends with this lesson id.
    d->m_lessonId = QStringLiteral("7001");
    d->m_apiVersion = QStringLiteral("2.5");
    d->m_appVersion = QStringLiteral("2.4.001");
    d->m_token = QStringLiteral("tok");
    d->m_channelText = QStringLiteral("1");
    // The API base of the environment file beside the (pretended) program.
    QVERIFY(m_dir.isValid());
    const QString dir = m_dir.path();
    // Written at run time because the stub's port is not known before it has started.
    QFile env(dir + QStringLiteral("/Dodud.dll"));
    QVERIFY(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_stub.port()).toUtf8());
    env.close();
    d->m_programPath = dir + QStringLiteral("/sitinroom");
    d->m_programName = QStringLiteral("sitinroom");
}

void TestSitinChannel::init()
{
    m_stub.clearRequests();
    // Also brings back the good answer after a keyFailures row that set a bad one or silence.
    m_stub.setReply(QStringLiteral("/v2.4/getDynamicKey"), {200, {}, kKeyAnswer});
    // Leaving comes before the clearing, because a channel left over from the previous test
    // records its "leave", which would otherwise be the first entry of the next test.
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    RecordingChannel::calls.clear();
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = QStringLiteral("1");
    t->m_clientVersion = QStringLiteral("6.0.0");
    t->m_classStarted = true;
    t->m_videoType = QStringLiteral("1");
    // longOwnId replaces this id, so it is set again for the tests after it.
    StudentData::gestance()->m_selfInfo.userId = QStringLiteral("900101");
}

void TestSitinChannel::keyRequest()
{
    ExternalCallChanncel facade;
    QCOMPARE(facade.getJoinChannelKey(), QStringLiteral("KEY-42"));
    const HttpStub::Request r = m_stub.lastRequest(QStringLiteral("/v2.4/getDynamicKey"));
    QCOMPARE(r.method, QByteArray("POST"));
    QStringList keys;
    for (const auto &p : r.params)
        keys << p.first;
    // Sorted so that the check covers which parameters are sent and not their order.
    keys.sort();
    QCOMPARE(keys, QStringList({"apiVersion", "appVersion", "channelName", "sign", "timestamp", "token", "uId"}));
    QCOMPARE(r.param("channelName"), QStringLiteral("LumoThSd7001"));
    QCOMPARE(r.param("uId"), QStringLiteral("900101"));
    // The time changes with every run, so only its length is checked.
    QCOMPARE(r.param("timestamp").size(), 14);
    QVERIFY(r.signValid);
    // Equal to its own upper-case form, so the signature holds no lower-case letters.
    QCOMPARE(r.sign, r.sign.toUpper());
}

void TestSitinChannel::keyFailures_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");
    QTest::newRow("fail") << QByteArray(R"({"result":"fail"})") << false;
    // Contains the word "success" without being JSON, so a mere search of the text would take it
    // for a good answer.
    QTest::newRow("not JSON but says success") << QByteArray("success, but no JSON") << false;
    QTest::newRow("no data") << QByteArray(R"({"result":"success"})") << false;
    // The empty answer is not used here; the flag makes the stub keep the request open.
    QTest::newRow("silence, bounded") << QByteArray() << true;
}

void TestSitinChannel::keyFailures()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    if (silent)
        m_stub.setNeverAnswer(QStringLiteral("/v2.4/getDynamicKey"));
    else
        m_stub.setReply(QStringLiteral("/v2.4/getDynamicKey"), {200, {}, answer});
    ExternalCallChanncel facade;
    // Shortened to half a second to keep the silent row quick. The limit of five seconds checked
    // below leaves room for a slow machine and still shows that the wait ends.
    facade.setKeyTimeoutMs(500);
    // An expected message that does not come fails the test, so it is announced only for the rows
    // that log it: the "fail" result and the silence.
    if (answer.startsWith("{\"result\":\"fail") || silent)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^==ExternalCallChanncel::getJoinChannelKey failed. ==")));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(facade.getJoinChannelKey(), QString());
    QVERIFY(clock.elapsed() < 5000);
}

// An empty channel column means that nothing may be called at all.
void TestSitinChannel::suppliers_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("channel");
    QTest::newRow("1: channel A") << "1" << "6.0.0" << "ch1";
    QTest::newRow("3: channel C") << "3" << "6.0.0" << "ch4";
    // Supplier "2" is split by client version: "1.8.2" leads to ch2, while the "6.0.0" set by
    // init() leads to ch3, as twoStepEntry shows.
    QTest::newRow("2 with another version: channel B") << "2" << "1.8.2" << "ch2";
    QTest::newRow("another text: nothing") << "9" << "6.0.0" << "";
}

void TestSitinChannel::suppliers()
{
    QFETCH(QString, supplier);
    QFETCH(QString, version);
    QFETCH(QString, channel);
    TemporaryParameter::gestance()->m_supplier = supplier;
    TemporaryParameter::gestance()->m_clientVersion = version;
    ExternalCallChanncel facade;
    facade.changeChanncel();
    if (channel.isEmpty()) {
        QCOMPARE(RecordingChannel::calls, QStringList());
        // An unknown supplier is turned away before the key is asked for, not just before the
        // entry.
        QCOMPARE(m_stub.count(QStringLiteral("/v2.4/getDynamicKey")), 0);
        return;
    }
    QCOMPARE(m_stub.count(QStringLiteral("/v2.4/getDynamicKey")), 1);
    // The order matters: the observer's audio and video are closed only after the channel has been
    // entered.
    QCOMPARE(RecordingChannel::calls,
             QStringList({channel + " init mode 0 role 2 user 900101",
                          channel + " enter key KEY-42 name LumoThSd7001 uid 900101 span 0",
                          channel + " closeAudio", channel + " closeVideo"}));
}

void TestSitinChannel::twoStepEntry()
{
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("2");
    ExternalCallChanncel facade;
    QSignalSpy span(&facade, &ExternalCallChanncel::sigRequestVideoSpan);
    // Before any changeChanncel: the empty key.
    facade.enterChannelV2(QStringLiteral("5"));
    // Entry 0 is the init call and entry 1 the enter call. The two spaces after "key" are the
    // empty key between them.
    QCOMPARE(RecordingChannel::calls.at(1), QStringLiteral("ch3 enter key  name LumoThSd7001 uid 900101 span 5"));
    // Leaves the channel and empties the list, so that the second half starts with no channel
    // entered.
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    RecordingChannel::calls.clear();
    // For this supplier the call only asks for the video span through the signal: no key is
    // requested and no channel is touched until enterChannelV2 brings the answer.
    facade.changeChanncel();
    QCOMPARE(span.size(), 1);
    QCOMPARE(m_stub.count(QStringLiteral("/v2.4/getDynamicKey")), 0);
    QCOMPARE(RecordingChannel::calls, QStringList());
    // Text that is no number does not stop the entry; it counts as span 0.
    facade.enterChannelV2(QStringLiteral("not a number"));
    QCOMPARE(RecordingChannel::calls.at(1), QStringLiteral("ch3 enter key  name LumoThSd7001 uid 900101 span 0"));
}

// With the class not started, changeChanncel fetches the key and keeps it but enters nothing, and
// a span that arrives then has no effect either.
void TestSitinChannel::beforeTheClassOnlyTheKey()
{
    TemporaryParameter::gestance()->m_classStarted = false;
    ExternalCallChanncel facade;
    facade.changeChanncel();
    QCOMPARE(facade.channelKey(), QStringLiteral("KEY-42"));
    QCOMPARE(m_stub.count(QStringLiteral("/v2.4/getDynamicKey")), 1);
    QCOMPARE(RecordingChannel::calls, QStringList());
    facade.enterChannelV2(QStringLiteral("5"));
    QCOMPARE(RecordingChannel::calls, QStringList());
}

void TestSitinChannel::longOwnId()
{
    // A channel uid holds at most 4294967295, and this id is far above that. The entry still takes
    // place, with uid 0 and not with a cut-off number.
    StudentData::gestance()->m_selfInfo.userId = QStringLiteral("123456789012");
    ExternalCallChanncel facade;
    QTest::ignoreMessage(QtDebugMsg, "ExternalCallChanncel::channelParams own id beyond 32 bits, entering with uid 0");
    facade.changeChanncel();
    QCOMPARE(RecordingChannel::calls.at(1), QStringLiteral("ch1 enter key KEY-42 name LumoThSd7001 uid 0 span 0"));
}

void TestSitinChannel::aisleAndMutes()
{
    ExternalCallChanncel facade;
    facade.changeChanncel();
    // Drops the calls of the entry itself, so that only those caused by the aisle slot are
    // compared.
    RecordingChannel::calls.clear();
    facade.slotAisleFinished(false);
    QCOMPARE(RecordingChannel::calls, QStringList());
    // Only a finished aisle closes the local audio and video again; false does nothing.
    facade.slotAisleFinished(true);
    QCOMPARE(RecordingChannel::calls, QStringList({"ch1 closeAudio", "ch1 closeVideo"}));
    RecordingChannel::calls.clear();
    // Despite the name, the text decides what happens: "0" closes the audio, while "1" and the
    // unknown "x" both open it.
    facade.closeAudio("1");
    facade.closeAudio("x");
    facade.closeAudio("0");
    facade.closeVideo("1");
    facade.closeVideo("0");
    QCOMPARE(RecordingChannel::calls, QStringList({"ch1 openAudio", "ch1 openAudio", "ch1 closeAudio", "ch1 openVideo",
                                                   "ch1 closeVideo"}));
    facade.sigAudioName(QStringLiteral("mic"));
    // The name passed to sigAudioName has to be in the shared student data by the time the call
    // returns, since no event loop runs in between.
    QCOMPARE(StudentData::gestance()->m_audioName, QStringLiteral("mic"));
    facade.setStayInclassroom();
    QCOMPARE(RecordingChannel::calls.last(), QStringLiteral("ch1 leave"));
}

QTEST_MAIN(TestSitinChannel)
#include "tst_sitinchannel.moc"
