/*
 * Runs PingbackManager against a local TLS server and reads its records back through the protobuf
 * schema. Tests of record content call buildRecord and decode the bytes without any network, while
 * those of delivery call sendPingback and look at what the server received or at sinalFail. The
 * others check how the push address is chosen from the environment file and the settings. The
 * server and the temporary directory are shared by all tests, so init() puts the server back to a
 * successful reply before each one.
 */
#include "HttpStub.h"
#include "LumoSettings.h"
#include "PingbackManager.h"
#include "ProtocDecoder.h"
#include "TlsHttpStub.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using lumopingback::PingbackManager;
using Extras = QMap<QString, QString>;

class TestPingbackManager : public QObject
{
    Q_OBJECT
private:
    // Removed with everything in it when the test object goes. Nothing is ever created under its
    // "missing" folder, which the tests use as the path of an absent environment file.
    QTemporaryDir m_dir;
    TlsHttpStub m_tls;
    ProtocDecoder m_decoder{QStringLiteral(LUMO_PROTOC), QStringLiteral(LUMO_PINGBACK_PROTO), QStringLiteral("LogEntry")};

    // The environment file doesn't exist, which selects the test host, and that is the local
    // server. The formal host uses the reserved "invalid" domain, which never resolves, so a wrong
    // choice of host fails instead of reaching a real service. Tests change single fields of the
    // returned copy.
    PingbackManager::Config config() const
    {
        PingbackManager::Config c;
        c.environmentFile = m_dir.filePath(QStringLiteral("missing/Dodud.dll"));
        c.formalHost = QStringLiteral("formal.invalid");
        c.testHost = m_tls.hostAndPort();
        c.requestTimeoutMs = 2000;
        return c;
    }

    // Turns record bytes into lines such as "baseInfo.type: CLICK", with a bare line such as
    // "liveInfo" for a nested message. Empty bytes are a valid empty record, so the warning is
    // kept for bytes that gave no text.
    QStringList decoded(const QByteArray &bytes)
    {
        QString error;
        const QString text = m_decoder.decode(bytes, &error);
        if (text.isEmpty() && !bytes.isEmpty())
            qWarning() << "protoc:" << error;
        return ProtocDecoder::flatten(text);
    }

private slots:
    // The server has to be running before any config() call asks for its host and port, and its
    // certificate accepted before the first post.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_tls.start());
        m_tls.trustInThisProcess();
    }

    // Qt Test calls this before every test function and every data row, so request counts start
    // from zero each time.
    void init()
    {
        m_tls.http().clearRequests();
        m_tls.http().setJson(QStringLiteral("/buryPoint/pc"), R"({"code":0})");
    }

    // The whole road: record built, posted over TLS as octet-stream, and
    // readable by the service with nothing but the schema.
    void postedRecordDecodes()
    {
        PingbackManager sender(config());
        sender.setAppInfo(QStringLiteral("LUMO"), QStringLiteral("rurUreze_2"), QStringLiteral("2.4.001"));
        sender.setUserInfo(QStringLiteral("1001"), QStringLiteral("TEA"));
        // Connected before sending, so an early failure can't be missed.
        QSignalSpy failed(&sender, &PingbackManager::sinalFail);
        QVERIFY(sender.sendPingback(QStringLiteral("LUMsocketIpNetworkQuality"), 3,
                                    Extras{{QStringLiteral("lost"), QStringLiteral("0.5")},
                                           {QStringLiteral("delay"), QStringLiteral("20")},
                                           {QStringLiteral("currentSocketIp"), QStringLiteral("10.0.0.1")}}));
        // The post is asynchronous. The wait lets it reach the server, and lastRequest has
        // something to return only after that.
        QVERIFY(m_tls.http().waitForRequests(QStringLiteral("/buryPoint/pc")));
        const HttpStub::Request request = m_tls.http().lastRequest(QStringLiteral("/buryPoint/pc"));
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/octet-stream"));

        const QStringList fields = decoded(request.body);
        // Each line is looked up on its own, so the order of fields inside baseInfo is left open.
        // Text values are printed in quotes and enum values without them, which is why userId has
        // quotes and userType has none. Type code 3 must read as HEARTBEAT.
        const QStringList expected{
            QStringLiteral("baseInfo"),
            QStringLiteral("baseInfo.sessionId: \"%1\"").arg(sender.sessionId()),
            QStringLiteral("baseInfo.company: LUMO"),
            QStringLiteral("baseInfo.sdkVersion: V100"),
            QStringLiteral("baseInfo.userId: \"1001\""),
            QStringLiteral("baseInfo.userType: TEA"),
            QStringLiteral("baseInfo.type: HEARTBEAT"),
            QStringLiteral("baseInfo.eventId: \"LUMsocketIpNetworkQuality\""),
            QStringLiteral("baseInfo.operatorType: OPERATOR_UNKNOW"),
            QStringLiteral("baseInfo.requestCnt: 1"),
            QStringLiteral("baseInfo.business: \"rurUreze_2\""),
            QStringLiteral("baseInfo.os: PC"),
            QStringLiteral("baseInfo.appVersion: \"2.4.001\""),
            QStringLiteral("baseInfo.appType: \"lumo\""),
        };
        for (const QString &line : expected)
            QVERIFY2(fields.contains(line), qPrintable(line + QStringLiteral(" not in\n") + fields.join('\n')));
        // No live event ids were set on this sender, so no event counts as live.
        QVERIFY(!fields.contains(QStringLiteral("liveInfo")));
        const int first = fields.indexOf(QStringLiteral("extraInfo"));
        // Rules out both a missing extraInfo (-1) and one that comes ahead of baseInfo.
        QVERIFY(first > 0);
        // Extras is a QMap, so the entries come out sorted by key: currentSocketIp, delay, lost,
        // although lost was inserted first. Comparing everything up to the end of the list also
        // proves that nothing follows the extras.
        QCOMPARE(fields.mid(first),
                 (QStringList{"extraInfo", "extraInfo.key: \"currentSocketIp\"", "extraInfo.value: \"10.0.0.1\"",
                              "extraInfo", "extraInfo.key: \"delay\"", "extraInfo.value: \"20\"",
                              "extraInfo", "extraInfo.key: \"lost\"", "extraInfo.value: \"0.5\""}));
        QCOMPARE(failed.count(), 0);
    }

    // "present" holds whole lines that must appear, "absent" holds field names that must not
    // appear with any value. Fields named in neither column are not checked.
    void recordFields_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QStringList>("liveIds");
        QTest::addColumn<QByteArray>("liveData");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QStringList live{QStringLiteral("LUMcamera")};
        const QByteArray order = R"({"lessonId":"900000000000000001","lessonType":"ORDER","serverip":"10.1.1.1"})";
        QTest::newRow("TAVIN, STU, PV") << "TAVIN" << "STU" << "e" << 2 << QStringList() << QByteArray()
            << QStringList{"baseInfo.company: TAVIN", "baseInfo.userType: STU", "baseInfo.type: PV"} << QStringList();
        // Names are matched by exact case. An unmatched one leaves its field out of the record,
        // and the rest is still built.
        QTest::newRow("lower-case company and user type stay unset") << "lumo" << "stu" << "e" << 1 << QStringList() << QByteArray()
            << QStringList{"baseInfo.type: CLICK"} << QStringList{"baseInfo.company", "baseInfo.userType"};
        QTest::newRow("AUDIT, type 4 is APP") << "LUMO" << "AUDIT" << "e" << 4 << QStringList() << QByteArray()
            << QStringList{"baseInfo.userType: AUDIT", "baseInfo.type: APP"} << QStringList();
        QTest::newRow("type 5 is APP") << "LUMO" << "TEA" << "e" << 5 << QStringList() << QByteArray()
            << QStringList{"baseInfo.type: APP"} << QStringList();
        QTest::newRow("type 6 is APP") << "LUMO" << "TEA" << "e" << 6 << QStringList() << QByteArray()
            << QStringList{"baseInfo.type: APP"} << QStringList();
        QTest::newRow("type 7 REFRESH") << "LUMO" << "CC" << "e" << 7 << QStringList() << QByteArray()
            << QStringList{"baseInfo.type: REFRESH", "baseInfo.userType: CC"} << QStringList();
        QTest::newRow("type 8 SEARCH") << "LUMO" << "CR" << "e" << 8 << QStringList() << QByteArray()
            << QStringList{"baseInfo.type: SEARCH", "baseInfo.userType: CR"} << QStringList();
        // Codes 0 and 9 lie just outside the accepted range of 1 to 8. The record is still built,
        // only without a type.
        QTest::newRow("type 0 left out") << "LUMO" << "TEA" << "e" << 0 << QStringList() << QByteArray()
            << QStringList() << QStringList{"baseInfo.type"};
        QTest::newRow("type 9 left out") << "LUMO" << "TEA" << "e" << 9 << QStringList() << QByteArray()
            << QStringList() << QStringList{"baseInfo.type"};
        QTest::newRow("empty event id: no eventId, no liveInfo") << "LUMO" << "TEA" << "" << 1 << QStringList{""} << order
            << QStringList() << QStringList{"baseInfo.eventId", "liveInfo"};
        // The id begins with the live id "LUMcamera" but isn't equal to it, so a prefix match
        // would wrongly add liveInfo.
        QTest::newRow("event not live: no liveInfo") << "LUMO" << "TEA" << "LUMcameraCall" << 1 << live << order
            << QStringList() << QStringList{"liveInfo"};
        // The event alone decides whether liveInfo is written. The data only fills it, so without
        // data the message is there but empty.
        QTest::newRow("live event, no live data: empty liveInfo") << "LUMO" << "TEA" << "LUMcamera" << 1 << live << QByteArray()
            << QStringList{"liveInfo"} << QStringList{"liveInfo.lessonId", "liveInfo.lessonType", "liveInfo.serverIp"};
        // The JSON key is "serverip" while the schema field is serverIp. userIp has no source in
        // the data and stays out.
        QTest::newRow("live event with classroom data") << "LUMO" << "TEA" << "LUMcamera" << 1 << live << order
            << QStringList{"liveInfo", "liveInfo.lessonId: \"900000000000000001\"", "liveInfo.lessonType: ORDER",
                           "liveInfo.serverIp: \"10.1.1.1\""}
            << QStringList{"liveInfo.userIp"};
        // Here the id is a JSON number instead of a string. 12345678901234 is far above
        // 4294967295, so passing it through a 32-bit integer would change the digits.
        QTest::newRow("numeric lesson id beyond 32 bits kept whole") << "LUMO" << "TEA" << "LUMcamera" << 1 << live
            << QByteArray(R"({"lessonId":12345678901234,"lessonType":"AUDITION_N"})")
            << QStringList{"liveInfo.lessonId: \"12345678901234\"", "liveInfo.lessonType: AUDITION_N"}
            << QStringList{"liveInfo.serverIp"};
        // 1e300 fits no 64-bit integer, so the id is dropped, but the lesson type next to it must
        // still be written.
        QTest::newRow("numeric lesson id beyond 64 bits: none") << "LUMO" << "TEA" << "LUMcamera" << 1 << live
            << QByteArray(R"({"lessonId":1e300,"lessonType":"AUDITION_N"})")
            << QStringList{"liveInfo.lessonType: AUDITION_N"} << QStringList{"liveInfo.lessonId"};
        // Lower-case "order" matches no lesson type. The field keeps its default value, which
        // doesn't show in the decoded text.
        QTest::newRow("unknown lesson type is the default") << "LUMO" << "TEA" << "LUMcamera" << 1 << live
            << QByteArray(R"({"lessonType":"order"})")
            << QStringList{"liveInfo"} << QStringList{"liveInfo.lessonType"};
    }
    void recordFields()
    {
        QFETCH(QString, company);
        QFETCH(QString, userType);
        QFETCH(QString, eventId);
        QFETCH(int, typeCode);
        QFETCH(QStringList, liveIds);
        QFETCH(QByteArray, liveData);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        PingbackManager sender(config());
        sender.setAppInfo(company, QString(), QString());
        sender.setUserInfo(QStringLiteral("7"), userType);
        sender.setLiveEventIds(liveIds);
        // Empty liveData parses to a null document whose object() is empty, so rows without live
        // data hand over an empty object.
        sender.setLiveInfo(QJsonDocument::fromJson(liveData).object());
        bool ok = false;
        const QStringList fields = decoded(sender.buildRecord(eventId, typeCode, Extras(), &ok));
        // Starts as false, so buildRecord has to report success itself. Without this check, a
        // failed build with no output would satisfy every row that only lists absent fields.
        QVERIFY(ok);
        for (const QString &line : present)
            QVERIFY2(fields.contains(line), qPrintable(line + QStringLiteral(" not in\n") + fields.join('\n')));
        for (const QString &prefix : absent) {
            // A nested message shows as the bare name and a plain field as the name followed by a
            // colon, so both forms are tested. The colon keeps a longer field name with the same
            // beginning from matching.
            for (const QString &line : fields)
                QVERIFY2(line != prefix && !line.startsWith(prefix + QLatin1Char(':')), qPrintable(line));
        }
    }

    void recordTimeIsLocalDigits()
    {
        PingbackManager::Config c = config();
        // A fixed clock makes the result exact: 2020-04-28 15:30:12.345 becomes the digits
        // 20200428153012345, with three for the milliseconds. A QDateTime built without a zone is
        // local time, so the expected digits hold in any time zone.
        c.clock = [] { return QDateTime(QDate(2020, 4, 28), QTime(15, 30, 12, 345)); };
        PingbackManager sender(c);
        QVERIFY(decoded(sender.buildRecord(QStringLiteral("e"), 1, Extras()))
                    .contains(QStringLiteral("baseInfo.time: 20200428153012345")));
    }

    // With nothing but base values the record is one length-delimited field 1.
    void baseOnlyRecordIsFieldOne()
    {
        PingbackManager sender(config());
        const QByteArray bytes = sender.buildRecord(QString(), 0, Extras());
        QVERIFY(bytes.size() > 2);
        // A protobuf tag is the field number shifted left by three plus the wire type: 1 * 8 + 2 =
        // 10, or 0x0A, where 2 means length-delimited.
        QCOMPARE(quint8(bytes.at(0)), quint8(0x0A));
        quint64 length = 0;
        int shift = 0;
        int pos = 1;
        // Reads the length as a varint: seven bits per byte, lowest group first, with the top bit
        // set on all bytes but the last. For example, AC 02 gives 44 + 2 * 128 = 300.
        for (; pos < bytes.size(); ++pos) {
            const quint8 b = quint8(bytes.at(pos));
            length |= quint64(b & 0x7F) << shift;
            shift += 7;
            // Leaving here skips the increment, so pos stays on the last byte of the length.
            if (!(b & 0x80))
                break;
        }
        // The bytes after the length must be exactly as many as it says, so no second field can
        // follow.
        QCOMPARE(quint64(bytes.size() - pos - 1), length);
    }

    // Only type=1 selects the formal host. A missing file and the other values tried fall back to
    // the test host.
    void pushUrlByEnvironment_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file: test") << QString() << "https://test.host/buryPoint/pc";
        QTest::newRow("type 1: formal") << "[EnvironmentType]\ntype=1\n" << "https://formal.host/buryPoint/pc";
        QTest::newRow("type 0: test") << "[EnvironmentType]\ntype=0\n" << "https://test.host/buryPoint/pc";
        QTest::newRow("type 2: test") << "[EnvironmentType]\ntype=2\n" << "https://test.host/buryPoint/pc";
    }
    void pushUrlByEnvironment()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, expected);
        PingbackManager::Config c = config();
        c.formalHost = QStringLiteral("formal.host");
        c.testHost = QStringLiteral("test.host");
        // A null string, not merely an empty one, marks the row that runs without a file. That row
        // keeps the missing path from config().
        if (!fileText.isNull()) {
            // One file per row: settings files are cached by name and time.
            c.environmentFile = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("/Dodud.dll"));
            QVERIFY(QDir().mkpath(QFileInfo(c.environmentFile).path()));
            // The file is closed and flushed by its destructor at the end of this block, before
            // the sender below is built and can read it.
            QFile f(c.environmentFile);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(fileText.toUtf8());
        }
        PingbackManager sender(c);
        QCOMPARE(sender.pushUrl(), expected);
        QCOMPARE(sender.GetPushUrl(), expected);
    }

    void hostsFromSettings()
    {
        const QString ini = m_dir.filePath(QStringLiteral("lumo.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Reporting]\nusageFormalHost=formal.settings\nusageTestHost=test.settings\n");
        // Closing writes the buffered text to disk, so the settings can read it from the path set
        // next.
        f.close();
        LumoSettings::setFilePath(ini);
        // No hosts are set here, so they have to come from the settings file. Its path is set
        // before the config and the sender are created.
        PingbackManager::Config c;
        c.environmentFile = m_dir.filePath(QStringLiteral("missing/Dodud.dll"));
        PingbackManager sender(c);
        // Cleared before the address is asked for, so the hosts must have been taken by the time
        // the sender was built. It also keeps this file out of later tests.
        LumoSettings::setFilePath(QString());
        QCOMPARE(sender.pushUrl(), QStringLiteral("https://test.settings/buryPoint/pc"));
    }

    // Failures end in sinalFail within the request's bound and are not resent.
    void failedPostIsDropped_data()
    {
        // The numbers are only labels for the branches below. 3 takes the final else.
        QTest::addColumn<int>("mode");
        QTest::newRow("server error") << 0;
        QTest::newRow("never answers") << 1;
        QTest::newRow("untrusted certificate") << 3;
    }
    void failedPostIsDropped()
    {
        QFETCH(int, mode);
        const QString path = QStringLiteral("/buryPoint/pc");
        // A second server whose certificate is not added to the accepted ones. It is started only
        // for the certificate row.
        TlsHttpStub untrusted;
        TlsHttpStub *stub = &m_tls;
        if (mode == 0)
            m_tls.http().setStatus(path, 500, "{}");
        else if (mode == 1)
            m_tls.http().setNeverAnswer(path);
        else {
            QVERIFY(untrusted.start());
            untrusted.http().setJson(path, "{}");
            stub = &untrusted;
        }
        PingbackManager::Config c = config();
        c.testHost = stub->hostAndPort();
        // Keeps the row that never gets an answer short. The 5000 ms below is only an outer limit
        // for slow machines.
        c.requestTimeoutMs = 300;
        PingbackManager sender(c);
        QSignalSpy failed(&sender, &PingbackManager::sinalFail);
        QElapsedTimer clock;
        clock.start();
        // True means the record was accepted for sending. The failure comes later, through the
        // signal.
        QVERIFY(sender.sendPingback(QStringLiteral("e"), 1, Extras()));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
        QVERIFY(clock.elapsed() < 5000);
        // A refused certificate ends the connection during the TLS handshake, before any HTTP
        // request, hence 0. The other two modes reach the server exactly once, which shows there
        // was no second attempt.
        QCOMPARE(stub->http().count(path), mode == 3 ? 0 : 1);
        m_tls.http().clearReply(path);
    }
};

QTEST_GUILESS_MAIN(TestPingbackManager)
#include "tst_pingbackmanager.moc"
