// A second engine on a lesson record of its own (as another program hands in
// its record): the roster, rights, rewards and server switches it applies
// land in that record, while the classroom's record and the first engine stay
// as they were.
#include "EngineFixture.h"
#include "EngineRecord.h"
#include "ScrambleFrame.h"

#include <QtTest>

using F = EngineFixture;

namespace {

// Keeps everything the engine writes in plain public members, so the test can compare them
// directly. The user and lesson ids are fixed at 3001 and 9002, and the server starts at A with
// ports 6000 and 6001.
class MemoryRecord final : public EngineRecord
{
public:
    Server server() const override { return m_server; }
    void setServer(const Server &server) override { m_server = server; }
    int httpPort() const override { return 0; }
    bool socketFlag() const override { return m_socketFlag; }
    void setSocketFlag(bool flag) override { m_socketFlag = flag; }
    int serverLost() const override { return 0; }
    int serverDelay() const override { return 0; }
    QString userId() const override { return QStringLiteral("3001"); }
    QString lessonId() const override { return QStringLiteral("9002"); }
    void addUserInRoom(const QString &userId) override { inRoom.insert(userId); }
    void removeUserInRoom(const QString &userId) override { inRoom.remove(userId); }
    // operator[] inserts a missing user with 0 first, so a user's first reward leaves a count of
    // 1.
    void addRewardCount(const QString &userId) override { ++m_rewards[userId]; }
    // This map and the two below are handed out by reference, so whatever the engine changes lands
    // in this record.
    QMap<QString, QPair<QString, QString>> &avRights() override { return m_avRights; }
    QMap<QString, QString> &userStatus() override { return m_userStatus; }
    QMap<QString, int> &rewardCount() override { return m_rewards; }

    QSet<QString> inRoom;
    Server m_server{QStringLiteral("A"), 6000, 6001};
    bool m_socketFlag = true;
    QMap<QString, QPair<QString, QString>> m_avRights;
    QMap<QString, QString> m_userStatus;
    QMap<QString, int> m_rewards;
};

// Ports rise with the index: {"A", "B"} gives A 6000/6001 and B 6001/6002, which is why the switch
// below expects 6001 and 6002.
QVariantList items(const QStringList &ips)
{
    QVariantList out;
    for (int i = 0; i < ips.size(); ++i)
        out.append(QVariantMap{{"ip", ips.at(i)}, {"port", 6000 + i}, {"udpPort", 6001 + i}});
    return out;
}

} // namespace

class TestEngineRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void ownRecord();
    void datagramIds();
};

void TestEngineRecord::ownRecord()
{
    F f;
    f.make();
    // Declared before the engine that keeps its address, so it is destroyed after it.
    MemoryRecord record;
    FakeTransport link;
    SocketHandlerTiming timing;
    // One hour each (3,600,000 ms), so these three intervals do not run out while the test feeds
    // messages by hand.
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    SocketHandler other(&link, timing);
    QCOMPARE(other.record(), EngineRecord::current());
    other.setRecord(&record);
    // A null record is ignored: the one set just before stays in use.
    other.setRecord(nullptr);
    QCOMPARE(other.record(), &record);
    SocketHandlerSession session = other.session();
    session.userId = QStringLiteral("3001");
    session.teacherId = F::teacher;
    session.liveroomId = QStringLiteral("9002");
    session.lessonId = QStringLiteral("9002");
    other.setSession(session);

    const StudentData *sd = StudentData::gestance();
    // Copied now, so the comparison after the server switch is against the old value.
    const QString address = sd->m_address;
    link.push(R"({"cmd":"usersStatus","sn":1,"content":[{"uid":"2002","isOnline":1},{"uid":"1003","isOnline":1}]})");
    // Audio is the only right sent as 0, so the "0" in the stored pair can only come from it.
    link.push(F::in("auth", F::teacher, {{"uid", F::studentA}, {"up", 1}, {"trail", 1}, {"audio", 0}, {"video", 1}}, 2));
    link.push(F::in("reward", F::teacher, {{"uid", F::studentA}, {"type", 1}}, 3));
    QCOMPARE(record.inRoom, (QSet<QString>{F::teacher, F::studentA}));
    QCOMPARE(record.m_avRights.value(F::studentA), qMakePair(QString("1"), QString("0")));
    QCOMPARE(record.m_userStatus.value(F::studentA), QString("1"));
    QCOMPARE(record.m_rewards.value(F::studentA), 1);
    QVERIFY(sd->m_usersInRoom.isEmpty());
    QVERIFY(sd->m_avRights.isEmpty());
    QVERIFY(sd->m_userStatus.isEmpty());
    QVERIFY(sd->m_rewardCount.isEmpty());

    // Three losses move only this engine's server.
    TemporaryParameter::gestance()->m_serverAddressItems = items({"A", "B"});
    // The record still names A here, so a move to B shows in the address and in both ports.
    other.restGoodIpList();
    QSignalSpy first(f.engine.get(), &SocketHandler::autoChangeIpResult);
    QSignalSpy second(&other, &SocketHandler::autoChangeIpResult);
    for (int i = 0; i < 3; ++i)
        link.link(false);
    QVERIFY(!second.isEmpty());
    QCOMPARE(record.server().address, QString("B"));
    QCOMPARE(record.server().tcpPort, 6001);
    QCOMPARE(record.server().udpPort, 6002);
    QCOMPARE(sd->m_address, address);
    QCOMPARE(first.count(), 0);

    // The first engine still works on the classroom's record.
    f.transport.push(F::in("reward", F::teacher, {{"uid", F::self}, {"type", 1}}, 4));
    QCOMPARE(sd->m_rewardCount.value(F::self), 1);
    // value() gives 0 for a user without an entry and adds none.
    QCOMPARE(record.m_rewards.value(F::self), 0);
}

void TestEngineRecord::datagramIds()
{
    F::resetRecords();
    const QString text = QStringLiteral("{\"cmd\":\"hb\"}");
    QCOMPARE(encodeDatagram(text), encodeDatagram(text, F::self, "9001"));
    MemoryRecord record;
    EngineRecord::setCurrent(&record);
    // The short form takes both ids from the record that is current at the time of the call, so
    // the same text now encodes differently.
    QCOMPARE(encodeDatagram(text), encodeDatagram(text, "3001", "9002"));
    // Null brings the classroom's record back, and drops the pointer to a local object before it
    // goes out of scope.
    EngineRecord::setCurrent(nullptr);
    QCOMPARE(encodeDatagram(text), encodeDatagram(text, F::self, "9001"));
}

QTEST_GUILESS_MAIN(TestEngineRecord)
#include "tst_enginerecord.moc"
