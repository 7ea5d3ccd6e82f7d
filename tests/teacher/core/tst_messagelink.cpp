// The teacher's message side over the socket plug-in interface: binding,
// the envelope, the system messages, the send step and the callbacks.
#include "CompactMessage.h"
#include "FakeSocketCtrl.h"
#include "ISocketMessageCtrl.h"
#include "PluginLoader.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <memory>


// A FakeSocketCtrl takes the plug-in's place: it records what the handler sends, and through its
// callback pointer the tests play the network's part. The settings are made once. The record is
// rebuilt before every test and data row, and the shared m_state gets its network description
// back, because some tests change it.
class TestMessageLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loader_data();
    void loader();
    void bindsAndConnects();
    void entersOnEverySuccess();
    void envelope_data();
    void envelope();
    void numbering();
    void systemMessages();
    void distinctNumbersAcrossThreads();
    void sendStep();
    void networkChanged_data();
    void networkChanged();
    void readMessage();

private:
    // Without an argument the handler stays unbound, which is enough for tests that only build
    // messages.
    std::unique_ptr<SocketHandler> handler(FakeSocketCtrl **ctrl = nullptr);

    QTemporaryDir m_dir;
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
    TemporaryParameter m_state;
};

void TestMessageLink::initTestCase()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
}

// The live-room id and the lesson id differ on purpose, so that the "lid" of a message shows which
// of the two was used. The network description is set before any handler exists, because the
// handler reads it when it is built.
void TestMessageLink::init()
{
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->currentUserId = QStringLiteral("10001");
    m_record->liveroomId = QStringLiteral("9001");
    m_record->lessonId = QStringLiteral("9002");
    m_record->token = QStringLiteral("tok-1");
    m_record->appVersion = QStringLiteral("3.1.007");
    m_record->deviceInfo = QStringLiteral("desk-1");
    m_record->sysInfo = QStringLiteral("Debian");
    m_record->serverAddress = QStringLiteral("127.0.0.1");
    m_record->tcpPort = 5122;
    m_state.m_networkDescription = QStringLiteral("cable eth0");
}

// The empty path stands for no plug-in file; the fake is bound by hand instead. It belongs to the
// handler from then on, so the pointer given back is usable only while the handler lives.
std::unique_ptr<SocketHandler> TestMessageLink::handler(FakeSocketCtrl **ctrl)
{
    auto h = std::make_unique<SocketHandler>(m_record.get(), &m_state, QString());
    if (ctrl) {
        *ctrl = new FakeSocketCtrl;
        h->bindSocketPlugin(*ctrl, QStringLiteral("in-process"));
    }
    return h;
}

// Each row lists the log lines as patterns, in order and complete. They show how far loading got:
// name check, file check, library load, interface cast.
void TestMessageLink::loader_data()
{
    QTest::addColumn<QString>("file");    // written into the folder first; "" writes nothing
    QTest::addColumn<QString>("content"); // "plugin": a copy of the plug-in without the interface
    QTest::addColumn<QStringList>("lines");
    // The file is a loadable plug-in, but its name alone gets it refused, before anything is
    // loaded.
    QTest::newRow("another file name") << "libother.so" << "plugin"
                                       << QStringList{"^plugin is invalid, pluginPathName is .*/libother.so$"};
    QTest::newRow("missing file") << "" << ""
                                  << QStringList{".*/libsockethub.so file is not file$",
                                                 "^load plugin is failed, pluginPathName is .*/libsockethub.so$"};
    QTest::newRow("not a plug-in") << "libsockethub.so" << "text"
                                   << QStringList{".*/libsockethub.so failed to load plugin .+",
                                                  "^load plugin is failed, pluginPathName is .*"};
    QTest::newRow("no interface") << "libsockethub.so" << "plugin"
                                  << QStringList{"^qobject_cast is failed, pluginPathName is .*/libsockethub.so$"};
    // A different case passes the name check, so the attempt ends at the cast like the row above.
    QTest::newRow("name case ignored") << "LibSocketHub.SO" << "plugin"
                                       << QStringList{"^qobject_cast is failed, pluginPathName is .*/LibSocketHub.SO$"};
}

void TestMessageLink::loader()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QStringList, lines);
    QTemporaryDir folder;
    // For the missing-file row the expected name is still used, but nothing is written under it.
    // Otherwise the name check would end the attempt first.
    const QString name = file.isEmpty() ? QStringLiteral("libsockethub.so") : file;
    const QString path = folder.filePath(name);
    if (content == QLatin1String("plugin"))
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/libgrouplead_noifaceplugin.so"), path));
    else if (content == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a library\n");
    }
    QStringList seen;
    // A message handler is a plain function pointer, so the lambda cannot capture anything and
    // reaches the list through this static. It is set again for each row, because seen is a new
    // list each time.
    static QStringList *sink = nullptr;
    sink = &seen;
    // Only warnings and critical messages are collected, so debug output does not disturb the
    // count. The handler is in place just for the constructor, where the loading takes place.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            sink->append(m);
    });
    auto h = std::make_unique<SocketHandler>(m_record.get(), &m_state, path);
    // Put back before the checks, so that their output goes through Qt Test's own handler and
    // nothing writes to seen after it is gone.
    qInstallMessageHandler(previous);
    QVERIFY(!h->isBound());
    // The sizes have to agree before the loop indexes seen by the positions in lines.
    QCOMPARE(seen.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(QRegularExpression(lines.at(i)).match(seen.at(i)).hasMatch(), qPrintable(seen.at(i)));

    // Unbound, a command is still applied here and handed to nobody.
    h->sendMessage(h->buildMessage(QStringLiteral("page"), 1, 2, {{"pageNo", 1}}), true, true);
}

// Binding does three things at once: it registers the handler as the plug-in's callback, logs
// success and opens the connection with the record's address and port. No separate connect call is
// made.
void TestMessageLink::bindsAndConnects()
{
    FakeSocketCtrl *ctrl = nullptr;
    // Both messages come while handler() runs, so they are announced before it. One that fails to
    // appear fails the test.
    QTest::ignoreMessage(QtDebugMsg, "%%%%%%%%%%%%% () 127.0.0.1 5122 0 0");
    QTest::ignoreMessage(QtDebugMsg, "qobject_cast is success, pluginPathName is in-process");
    auto h = handler(&ctrl);
    QVERIFY(h->isBound());
    // The cast gives both sides the interface type. With several base classes the address of that
    // part may differ from the handler's own.
    QCOMPARE(ctrl->callback, static_cast<ISocketMessageCallBack *>(h.get()));
    QCOMPARE(ctrl->connects, QStringList{"0|127.0.0.1|5122|0|0"});
    // "netType" follows the network description at construction.
    QCOMPARE(h->networkType(), QStringLiteral("cable"));
    // The description's leading word decides: "cable" stays as it is, "wireless" becomes "wifi". A
    // second handler is needed to see it, because the type is taken at construction.
    m_state.m_networkDescription = QStringLiteral("wireless wlan0");
    auto wifi = std::make_unique<SocketHandler>(m_record.get(), &m_state, QString());
    QCOMPARE(wifi->networkType(), QStringLiteral("wifi"));

    // A new server address is the next history request's, not the link's.
    ctrl->callback->setServerAddress(QStringLiteral("127.0.0.5"), 7000);
    QCOMPARE(m_record->serverAddress, QStringLiteral("127.0.0.5"));
    QCOMPARE(m_record->tcpPort, 7000);
    // Still the one connection from binding: the record has the new address and port, but the link
    // was not opened again.
    QCOMPARE(ctrl->connects.size(), 1);
    // The fake goes with the handler, so ctrl must not be used after this.
    h.reset();
    // Released with the handler: disconnected first.
}

// The room is entered whenever the link reports success, not just the first time, since a server
// that lost the connection needs a new entry. Other results are passed on through the signal
// without sending anything.
void TestMessageLink::entersOnEverySuccess()
{
    FakeSocketCtrl *ctrl = nullptr;
    auto h = handler(&ctrl);
    QSignalSpy results(h.get(), &SocketHandler::autoChangeIpResult);
    QSignalSpy reconnecting(h.get(), &SocketHandler::sigAutoConnectionNetwork);
    ctrl->callback->onAutoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
    ctrl->callback->onAutoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
    QCOMPARE(ctrl->sent.size(), 1);
    // Keys stand in alphabetical order because QJsonObject sorts them, which makes comparing whole
    // texts dependable. "lid" is the live-room id, and "sn" is 0 because entering takes no number.
    // That is why the second entry below can be the very same text.
    const QString entry = QStringLiteral(
        R"({"cmd":"enterRoom","content":{"appVersion":"3.1.007","deviceInfo":"desk-1","netType":"cable","plat":"T",)"
        R"("sysInfo":"Debian","tk":"tok-1","userType":"TEA"},"lid":"9001","sn":0,"uid":"10001","v":1})");
    QCOMPARE(ctrl->sent.at(0), entry);

    // Leaving, then a dropped and restored link: a new entry, no longer leaving.
    h->sendMessage(h->sendExitRoom(), true, false);
    QVERIFY(h->isLeaving());
    // The drop only raises the reconnecting signal. The success after it sends the entry and
    // clears the leaving state, so the three messages sent are entry, exit, entry.
    ctrl->callback->onAutoConnectionNetwork();
    ctrl->callback->onAutoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
    QCOMPARE(reconnecting.count(), 1);
    QVERIFY(!h->isLeaving());
    QCOMPARE(ctrl->sent.size(), 3);
    QCOMPARE(ctrl->sent.at(2), entry);
    // All three results reach the signal, including the one that sent nothing.
    QCOMPARE(results.count(), 3);
    QCOMPARE(results.at(1).at(0).toString(), QStringLiteral("showAutoChangeIpview"));
}

void TestMessageLink::envelope_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("liveroomId");
    QTest::addColumn<QString>("expected");
    // The content goes in with pageNo first and comes out sorted, dockId first. Every row uses a
    // new handler, so a numbered message has "sn" 1 in each of them.
    QTest::newRow("numbered") << "page" << QJsonObject{{"pageNo", 2}, {"dockId", "X"}} << "9001"
                              << R"({"cmd":"page","content":{"dockId":"X","pageNo":2},"lid":"9001","sn":1,"uid":"10001","v":1})";
    QTest::newRow("empty content: no key") << "auth" << QJsonObject() << "9001"
                                           << R"({"cmd":"auth","lid":"9001","sn":1,"uid":"10001","v":1})";
    // A point takes no number and carries 0.
    QTest::newRow("point: unnumbered") << "point" << QJsonObject{{"x", 1}} << "9001"
                                       << R"({"cmd":"point","content":{"x":1},"lid":"9001","sn":0,"uid":"10001","v":1})";
    // An id that cannot be read as a number becomes 0; the message is still built.
    QTest::newRow("room id not a number") << "auth" << QJsonObject() << "abc"
                                          << R"({"cmd":"auth","lid":"0","sn":1,"uid":"10001","v":1})";
    // The id -1 is carried as 64 bits and written unsigned, giving 2^64 - 1 =
    // 18446744073709551615. "lid" is a text, as a double could not hold this value exactly.
    QTest::newRow("negative room id") << "auth" << QJsonObject() << "-1"
                                      << R"({"cmd":"auth","lid":"18446744073709551615","sn":1,"uid":"10001","v":1})";
}

void TestMessageLink::envelope()
{
    QFETCH(QString, cmd);
    QFETCH(QJsonObject, content);
    QFETCH(QString, liveroomId);
    auto h = handler();
    // The id takes the same way as in the handler's own messages: text to a wire number, then
    // through a signed parameter. The cast keeps the bits, so large ids come out unsigned again.
    QTEST(h->buildMessage(cmd, static_cast<qint64>(CompactMessage::wireId(liveroomId)), 10001, content), "expected");
}

// The counter holds the next number to give out, not the last one used. The entry and the point
// leave it at 1, the trail takes 1 and moves it to 2.
void TestMessageLink::numbering()
{
    auto h = handler();
    QCOMPARE(SocketHandler::getMessageCmd(h->sendEnterRoom()), QStringLiteral("enterRoom"));
    h->buildMessage(QStringLiteral("point"), 1, 1, {});
    QJsonObject first;
    QVERIFY(CompactMessage::parse(h->buildMessage(QStringLiteral("trail"), 1, 1, {}), &first));
    QCOMPARE(first.value("sn").toInt(), 1);
    QCOMPARE(h->messageCounter(), 2);
    // The value set is itself the next number, so the following message carries 40 and not 41.
    h->setMessageCounter(40);
    QVERIFY(CompactMessage::parse(h->buildMessage(QStringLiteral("trail"), 1, 1, {}), &first));
    QCOMPARE(first.value("sn").toInt(), 40);
}

void TestMessageLink::systemMessages()
{
    auto h = handler();
    // Two numbers with different meanings: the 7 inside the content is the message being
    // acknowledged, the outer 0 marks the acknowledgement itself as unnumbered. Heartbeat and
    // synFin are unnumbered too, so the finish below still gets 1.
    QCOMPARE(h->sendAck(7), QStringLiteral(R"({"cmd":"ack","content":{"rwnd":1,"sn":7},"lid":"9001","sn":0,"uid":"10001","v":1})"));
    QCOMPARE(h->sendHeartbeat(), QStringLiteral(R"({"cmd":"hb","lid":"9001","sn":0,"uid":"10001","v":1})"));
    QCOMPARE(h->sendSynFin(), QStringLiteral(R"({"cmd":"synFin","lid":"9001","sn":0,"uid":"10001","v":1})"));
    // The lesson's end names the lesson id.
    QCOMPARE(h->sendFinish(), QStringLiteral(R"({"cmd":"finish","lid":"9002","sn":1,"uid":"10001","v":1})"));
    // Building the message is enough to set the leaving state: the handler is unbound and nothing
    // was sent. Do not build one just to look at it.
    QVERIFY(h->isLeaving());
    QCOMPARE(h->sendExitRoom(), QStringLiteral(R"({"cmd":"exitRoom","lid":"9001","sn":2,"uid":"10001","v":1})"));
    // A user id that is no number travels as "0".
    m_record->currentUserId = QStringLiteral("teacher");
    QCOMPARE(h->sendHeartbeat(), QStringLiteral(R"({"cmd":"hb","lid":"9001","sn":0,"uid":"0","v":1})"));
}

// Messages may be built on several threads at once, and two with the same number could not be told
// apart by it. Taking and raising the counter must therefore be one step.
void TestMessageLink::distinctNumbersAcrossThreads()
{
    auto h = handler();
    // The lambda is copied into both tasks, which a captured unique_ptr would not allow; h stays
    // the owner.
    SocketHandler *raw = h.get();
    auto build = [raw] {
        QList<int> numbers;
        for (int i = 0; i < 500; ++i) {
            QJsonObject o;
            CompactMessage::parse(raw->buildMessage(QStringLiteral("trail"), 1, 1, {}), &o);
            numbers.append(o.value("sn").toInt());
        }
        return numbers;
    };
    QFuture<QList<int>> a = QtConcurrent::run(build);
    QFuture<QList<int>> b = QtConcurrent::run(build);
    QSet<int> all;
    // result() waits for its task, so both are finished before h is read again or destroyed.
    for (int n : a.result() + b.result())
        all.insert(n);
    QCOMPARE(all.size(), 1000);
    // The counter started at 1 and gave out 2 x 500 numbers. A lost update would leave it below
    // 1001, a number given twice would leave fewer than 1000 in the set.
    QCOMPARE(h->messageCounter(), 1001);
}

void TestMessageLink::sendStep()
{
    FakeSocketCtrl *ctrl = nullptr;
    auto h = handler(&ctrl);
    const QString page = h->buildMessage(QStringLiteral("page"), 1, 2, {{"pageNo", 1}});
    // The second argument chooses the way out: with true the message lands in the fake's sent
    // list, with false, as for the acknowledgement, in its replies.
    h->sendMessage(page, true, false);
    h->sendMessage(h->sendAck(3), false, false);
    QCOMPARE(ctrl->sent, QStringList{page});
    QCOMPARE(ctrl->replies.size(), 1);
    // No command, nothing handed over; a lock left by an earlier refused
    // deletion holds back nothing later (only the refused deletion itself).
    h->sendMessage(QStringLiteral(R"({"content":{}})"), true, true);
    // The count is unchanged: a message without "cmd" stops before the plug-in.
    QCOMPARE(ctrl->sent.size(), 1);
    h->setPageLocked(true);
    // The same page command as before, now with the lock set, still goes out and raises the count
    // to 2.
    h->sendMessage(page, true, false);
    QCOMPARE(ctrl->sent.size(), 2);
}

// The comparison is case-sensitive: "wireless" gives 3, while "Wireless" and an empty description
// both fall to 4.
void TestMessageLink::networkChanged_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("status");
    QTest::newRow("wireless") << "wireless wlan0" << 3;
    QTest::newRow("Wireless") << "Wireless wlan0" << 4;
    QTest::newRow("empty") << "" << 4;
}

void TestMessageLink::networkChanged()
{
    QFETCH(QString, description);
    FakeSocketCtrl *ctrl = nullptr;
    auto h = handler(&ctrl);
    QSignalSpy changed(h.get(), &SocketHandler::sigInterNetChange);
    ctrl->callback->onNetworkChanged(description);
    QCOMPARE(changed.count(), 1);
    QTEST(changed.at(0).at(0).toInt(), "status");
    // getNetworkType() returns the description word for word, and the shared state keeps the same
    // text. networkType() is a different thing, the short form used in the entry message.
    QCOMPARE(ctrl->callback->getNetworkType(), description);
    QCOMPARE(m_state.m_networkDescription, description);
}

void TestMessageLink::readMessage()
{
    FakeSocketCtrl *ctrl = nullptr;
    auto h = handler(&ctrl);
    QSignalSpy taken(h.get(), &SocketHandler::messageTaken);
    // Each announcement covers one message, so it is repeated for the second call. That call
    // passes valid JSON, but an array is refused just like broken text, since a message has to be
    // an object.
    QTest::ignoreMessage(QtDebugMsg, QString::fromUtf8("Error:Json错误,与服务器联合检查!").toUtf8().constData());
    ctrl->callback->readMessage(QStringLiteral("not json"));
    QTest::ignoreMessage(QtDebugMsg, QString::fromUtf8("Error:Json错误,与服务器联合检查!").toUtf8().constData());
    ctrl->callback->readMessage(QStringLiteral("[1,2]"));
    QCOMPARE(taken.count(), 0);

    // From the plug-in's thread: handled on the GUI thread, in order.
    QThread *gui = QThread::currentThread();
    QThread *seenOn = nullptr;
    // A direct connection runs the lambda on the thread that emits. An automatic one would run it
    // on the test object's own thread and show the GUI thread whatever the handler did.
    connect(h.get(), &SocketHandler::messageTaken, this, [&seenOn] { seenOn = QThread::currentThread(); },
            Qt::DirectConnection);
    ISocketMessageCallBack *callback = ctrl->callback;
    QThread *network = QThread::create([callback] {
        callback->readMessage(QStringLiteral(R"({"cmd":"hb","sn":0,"ts":1700000000123,"uid":"0"})"));
        callback->readMessage(QStringLiteral(R"({"cmd":"hb","sn":0,"ts":1700000000456,"uid":"0"})"));
    });
    network->start();
    // While this waits, the GUI thread runs no event loop, so messages handed over to it are
    // handled only during the QTRY_COMPARE below.
    QVERIFY(network->wait(5000));
    delete network;
    QTRY_COMPARE(taken.count(), 2);
    QCOMPARE(seenOn, gui);
    // The later of the two times remains, which shows the order was kept: handled the other way
    // round, the value would end in 123.
    QCOMPARE(m_state.m_playSetting.serverTs, Q_INT64_C(1700000000456));

    // A time beyond 64 bits is none.
    callback->readMessage(QStringLiteral(R"({"cmd":"hb","sn":0,"ts":1e300,"uid":"0"})"));
    // Waits for the count, as handling may again come after the call has returned.
    QTRY_COMPARE(taken.count(), 3);
    // The time 1e300 sets the value to 0; the one from the previous heartbeat is not kept.
    QCOMPARE(m_state.m_playSetting.serverTs, Q_INT64_C(0));
}

// No display is needed, but an application object is: readMessage() depends on its event loop.
QTEST_GUILESS_MAIN(TestMessageLink)
#include "tst_messagelink.moc"
