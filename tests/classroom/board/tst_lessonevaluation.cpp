// The lesson end against the platform stub. The paths that end the program
// run in a child: this same binary started with "--ending <case> <port>".
#include <GroupdeskProfile.h>
#include <GroupdeskRecords.h>
#include <HttpStub.h>

#include <BoardMessageChannel.h>
#include <LessonEvaluation.h>
#include <MessageTransport.h>
#include <ProcessEnd.h>
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

const QString kToken = QStringLiteral("tok+en/42==");

class SilentTransport : public MessageTransport
{
public:
    void sendMsg(const QString &) override {}
};

void fillLesson(StudentData *record, quint16 port)
{
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(port);
    record->m_lessonId = QStringLiteral("880011");
    record->m_token = kToken;
    record->m_appVersion = QStringLiteral("2.4.001");
    record->m_self.userId = QStringLiteral("stu-7");
    record->m_teacher.userId = QStringLiteral("tea-1");
    record->m_lessonCommentConfig = QJsonArray();
}

// The keys of a form body in the order they were sent.
QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    for (const QByteArray &piece : body.split('&'))
        keys << QString::fromUtf8(piece.left(piece.indexOf('=')));
    return keys;
}

QByteArray rawValue(const QByteArray &body, const QByteArray &key)
{
    for (const QByteArray &piece : body.split('&')) {
        if (piece.startsWith(key + '='))
            return piece.mid(key.size() + 1);
    }
    return QByteArray();
}

// Child side: one ending path, reported on stdout line by line.
int runEnding(const QString &name, quint16 port)
{
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    GroupdeskRecords::handOut();
    StudentData *record = StudentData::gestance();
    fillLesson(record, port);
    SilentTransport transport;
    SocketHandler engine(&transport);
    BoardMessageChannel channel(&engine);
    channel.setTap([](const QString &text, bool append, bool redraw) {
        std::printf("sent %s %d %d\n", text.toUtf8().constData(), int(append), int(redraw));
        std::fflush(stdout);
    });
    ProcessEnd::setExitFunction([](int code) {
        std::printf("exit %d\n", code);
        std::fflush(stdout);
    });

    LessonEvaluation evaluation;
    evaluation.setMessageChannel(&channel);
    evaluation.setWaitMs(600);
    if (name == QLatin1String("save")) {
        evaluation.setSaveStuEvaluationContents(1, QStringLiteral("3,4"), QString());
    } else if (name == QLatin1String("classic")) {
        record->m_lessonCommentConfig = QJsonArray{QJsonObject{{"paramId", "knowledge"}, {"paramTitle", "t"}}};
        evaluation.setSendTopicContent(true, false, true, QStringLiteral("好 a&b=c+d"));
    }
    std::printf("returned\n");
    return 0;
}

} // namespace

class tst_LessonEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void checkReduceLesson_data();
    void checkReduceLesson();
    void checkReduceLessonRequest();
    void options_data();
    void options();
    void optionsRequest();
    void saveStays_data();
    void saveStays();
    void saveBodyEncodesFreeText();
    void successfulSaveEndsTheProgram();
    void classicFinishEndsAfterTheBound();
    void questionKeys_data();
    void questionKeys();
    void teacherFinish();
    void endRequest();
    void endRequestWithoutEngine();
    void agreementCutsTheEngineOff();

private:
    QStringList runChild(const QString &name);

    HttpStub m_stub;
};

void tst_LessonEvaluation::initTestCase()
{
    // The requests carry groupdesk's user type.
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    GroupdeskRecords::handOut();
    QVERIFY(m_stub.start());
}

void tst_LessonEvaluation::init()
{
    m_stub.clearRequests();
    for (const char *p : {"/reduceLesson/checkReduceLesson", "/reduceLesson/getUnsatisfactoryOptions",
                          "/reduceLesson/saveStuEvaluation", "/lesson/finishLesson"})
        m_stub.clearReply(QLatin1String(p));
    fillLesson(StudentData::gestance(), m_stub.port());
    TemporaryParameter::gestance()->m_endLessonRequested = false;
}

void tst_LessonEvaluation::checkReduceLesson_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("never");
    QTest::addColumn<bool>("expected");
    QTest::newRow("data 1") << 200 << QByteArray(R"({"result":"success","data":"1"})") << false << true;
    QTest::newRow("blank after the colon") << 200 << QByteArray(R"({"data": "1"})") << false << false;
    QTest::newRow("data 0") << 200 << QByteArray(R"({"data":"0"})") << false << false;
    QTest::newRow("not json") << 200 << QByteArray("<html>502</html>") << false << false;
    QTest::newRow("http error with the marker") << 500 << QByteArray(R"({"data":"1"})") << false << false;
    QTest::newRow("never answers") << 200 << QByteArray() << true << false;
}

void tst_LessonEvaluation::checkReduceLesson()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, never);
    const QString path = QStringLiteral("/reduceLesson/checkReduceLesson");
    m_stub.setJson(path, body, status);
    if (never)
        m_stub.setNeverAnswer(path);

    LessonEvaluation evaluation;
    evaluation.setWaitMs(400);
    QElapsedTimer clock;
    clock.start();
    QTEST(evaluation.checkReduceLesson(), "expected");
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(m_stub.count(path), 1);
}

void tst_LessonEvaluation::checkReduceLessonRequest()
{
    m_stub.setJson(QStringLiteral("/reduceLesson/checkReduceLesson"), R"({"data":"1"})");
    LessonEvaluation evaluation;
    QVERIFY(evaluation.checkReduceLesson());
    const HttpStub::Request r = m_stub.lastRequest(QStringLiteral("/reduceLesson/checkReduceLesson"));
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(keysOf(r.body), (QStringList{"token", "sign"}));
    QCOMPARE(r.param(QStringLiteral("token")), kToken);
    QVERIFY(r.signValid);
}

void tst_LessonEvaluation::options_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("never");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("options");
    QTest::newRow("two options") << 200
        << QByteArray(R"({"data":[{"id":1,"optionName":"a","satisfactoryType":0,"type":1},)"
                      R"({"id":2,"optionName":"b","satisfactoryType":1}]})")
        << false << 1 << 2;
    QTest::newRow("not json: an empty object") << 200 << QByteArray("<html>502</html>") << false << 1 << 0;
    QTest::newRow("http error: nothing") << 502 << QByteArray(R"({"data":[]})") << false << 0 << 0;
    QTest::newRow("never answers: nothing, bounded") << 200 << QByteArray() << true << 0 << 0;
}

void tst_LessonEvaluation::options()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, never);
    const QString path = QStringLiteral("/reduceLesson/getUnsatisfactoryOptions");
    m_stub.setJson(path, body, status);
    if (never)
        m_stub.setNeverAnswer(path);

    LessonEvaluation evaluation;
    evaluation.setWaitMs(300);
    QSignalSpy got(&evaluation, &LessonEvaluation::sigGetUnsatisfactoryOptions);
    evaluation.getUnsatisfactoryOptions();
    QVERIFY(m_stub.waitForRequests(path));
    // Past the bound every outcome has arrived; nothing waits longer.
    QTest::qWait(600);
    QFETCH(int, emitted);
    QCOMPARE(got.count(), emitted);
    if (emitted) {
        const QJsonObject object = got.at(0).at(0).toJsonObject();
        QTEST(object.value(QStringLiteral("data")).toArray().size(), "options");
    }
}

void tst_LessonEvaluation::optionsRequest()
{
    m_stub.setJson(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions"), R"({"data":[]})");
    m_stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
    LessonEvaluation evaluation;
    QSignalSpy got(&evaluation, &LessonEvaluation::sigGetUnsatisfactoryOptions);
    evaluation.getUnsatisfactoryOptions();
    QTRY_COMPARE(got.count(), 1);
    m_stub.setSignEncoding(HttpStub::SignEncoding::Utf8);

    const HttpStub::Request r = m_stub.lastRequest(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions"));
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY(r.header("Content-Type").isEmpty());
    QCOMPARE(r.header("Content-Length").toInt(), r.body.size());
    QCOMPARE(keysOf(r.body), (QStringList{"lessonId", "token", "sign"}));
    // Without a content type the stub reads no parameters: check the sign by hand.
    const HttpStub::Pairs pairs{{"lessonId", "880011"}, {"token", kToken}};
    QCOMPARE(QString::fromLatin1(rawValue(r.body, "sign")), HttpStub::signOf(pairs, HttpStub::SignEncoding::Latin1));
}

void tst_LessonEvaluation::saveStays_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("never");
    QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"message":"no"})") << false;
    QTest::newRow("blank after the colon") << 200 << QByteArray(R"({"success": true})") << false;
    QTest::newRow("not json") << 200 << QByteArray("<html>502</html>") << false;
    QTest::newRow("http error with the marker") << 500 << QByteArray(R"({"success":true})") << false;
    QTest::newRow("never answers") << 200 << QByteArray() << true;
}

// Everything but the success marker leaves the student in the view: the
// call returns (the process would have ended otherwise) with false.
void tst_LessonEvaluation::saveStays()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, never);
    const QString path = QStringLiteral("/reduceLesson/saveStuEvaluation");
    m_stub.setJson(path, body, status);
    if (never)
        m_stub.setNeverAnswer(path);

    LessonEvaluation evaluation;
    evaluation.setWaitMs(400);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!evaluation.setSaveStuEvaluationContents(0, QStringLiteral("1,2"), QStringLiteral("x")));
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(m_stub.count(path), 1);
}

void tst_LessonEvaluation::saveBodyEncodesFreeText()
{
    const QString path = QStringLiteral("/reduceLesson/saveStuEvaluation");
    m_stub.setJson(path, R"({"success":false})");
    const QString reason = QStringLiteral("老师迟到 & token=evil+1%");
    LessonEvaluation evaluation;
    QVERIFY(!evaluation.setSaveStuEvaluationContents(0, QStringLiteral("11,12"), reason));

    const HttpStub::Request r = m_stub.lastRequest(path);
    QCOMPARE(keysOf(r.body),
             (QStringList{"lessonId", "optionId", "otherReason", "stuSatisfiedFlag", "token", "sign"}));
    QVERIFY(QRegularExpression(QStringLiteral("&sign=[0-9A-F]{32}$")).match(QString::fromLatin1(r.body)).hasMatch());
    // The free text stays one value: encoded in the body, signed raw.
    QCOMPARE(rawValue(r.body, "otherReason"), QUrl::toPercentEncoding(reason));
    QCOMPARE(r.param(QStringLiteral("otherReason")), reason);
    QCOMPARE(r.param(QStringLiteral("token")), kToken);
    QCOMPARE(r.param(QStringLiteral("stuSatisfiedFlag")), QStringLiteral("0"));
    QCOMPARE(r.param(QStringLiteral("optionId")), QStringLiteral("11,12"));
    QVERIFY(r.signValid);
}

QStringList tst_LessonEvaluation::runChild(const QString &name)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--ending"), name, QString::number(m_stub.port())});
    // The stub answers from this process's event loop while the child waits.
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QTest::qWait(20);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return {QStringLiteral("child did not end")};
    }
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_LessonEvaluation::successfulSaveEndsTheProgram()
{
    const QString path = QStringLiteral("/reduceLesson/saveStuEvaluation");
    m_stub.setJson(path, R"({"success":true,"data":null})");
    const QStringList out = runChild(QStringLiteral("save"));
    QCOMPARE(out, (QStringList{QStringLiteral("sent ") + LessonEvaluation::finishClassText() + QStringLiteral(" 0 0"),
                               QStringLiteral("exit 0")}));
    QCOMPARE(m_stub.count(path), 1);
    const HttpStub::Request r = m_stub.lastRequest(path);
    QCOMPARE(r.param(QStringLiteral("stuSatisfiedFlag")), QStringLiteral("1"));
    QCOMPARE(r.param(QStringLiteral("optionId")), QStringLiteral("3,4"));
    QCOMPARE(r.param(QStringLiteral("otherReason")), QString());
    QVERIFY(r.signValid);
}

// The classic finish ends the program whether the platform answers or not.
void tst_LessonEvaluation::classicFinishEndsAfterTheBound()
{
    const QString path = QStringLiteral("/lesson/finishLesson");
    m_stub.setNeverAnswer(path);
    QElapsedTimer clock;
    clock.start();
    const QStringList out = runChild(QStringLiteral("classic"));
    QCOMPARE(out, (QStringList{QStringLiteral("sent ") + LessonEvaluation::finishClassText() + QStringLiteral(" 0 0"),
                               QStringLiteral("exit 0")}));
    QVERIFY(clock.elapsed() < 10000);

    QCOMPARE(m_stub.count(path), 1);
    const HttpStub::Request r = m_stub.lastRequest(path);
    QCOMPARE(keysOf(r.body), (QStringList{"apiVersion", "appVersion", "knowledge", "lessonId", "param2", "param3",
                                          "param4", "timestamp", "token", "type", "userId", "sign"}));
    QCOMPARE(r.param(QStringLiteral("knowledge")), QStringLiteral("是"));
    QCOMPARE(r.param(QStringLiteral("param2")), QStringLiteral("否"));
    QCOMPARE(r.param(QStringLiteral("param3")), QStringLiteral("是"));
    QCOMPARE(r.param(QStringLiteral("param4")), QStringLiteral("好 a&b=c+d"));
    QCOMPARE(rawValue(r.body, "param4"), QUrl::toPercentEncoding(QStringLiteral("好 a&b=c+d")));
    QCOMPARE(r.param(QStringLiteral("type")), QStringLiteral("STU"));
    QCOMPARE(r.param(QStringLiteral("userId")), QStringLiteral("stu-7"));
    QCOMPARE(r.param(QStringLiteral("apiVersion")), QStringLiteral("3.0"));
    QCOMPARE(r.param(QStringLiteral("appVersion")), QStringLiteral("3.0"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(r.param(QStringLiteral("timestamp"))).hasMatch());
    QVERIFY(r.signValid);
}

void tst_LessonEvaluation::questionKeys_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("none") << QByteArray("[]") << QStringList{"param1", "param2", "param3"};
    QTest::newRow("one entry") << QByteArray(R"([{"paramId":"knowledge"}])")
                               << QStringList{"knowledge", "param2", "param3"};
    QTest::newRow("four entries, three used")
        << QByteArray(R"([{"paramId":"a"},{"paramId":"b"},{"paramId":"c"},{"paramId":"d"}])")
        << QStringList{"a", "b", "c"};
    QTest::newRow("entry without an id keeps its default")
        << QByteArray(R"([{"paramId":"a"},{"paramTitle":"x"},{"paramId":"c"}])") << QStringList{"a", "param2", "c"};
}

void tst_LessonEvaluation::questionKeys()
{
    QFETCH(QByteArray, config);
    QTEST(LessonEvaluation::questionKeys(QJsonDocument::fromJson(config).array()), "keys");
}

void tst_LessonEvaluation::teacherFinish()
{
    const QString path = QStringLiteral("/lesson/finishLesson");
    m_stub.setJson(path, R"({"result":"success"})");
    LessonEvaluation evaluation;
    QSignalSpy closeAll(&evaluation, &LessonEvaluation::sigCloseAllWidgets);
    evaluation.sendTopicContent(QStringLiteral("t&g"), QStringLiteral("n"), true);
    QCOMPARE(closeAll.count(), 1);
    const HttpStub::Request r = m_stub.lastRequest(path);
    QCOMPARE(r.param(QStringLiteral("type")), QStringLiteral("TEA"));
    QCOMPARE(r.param(QStringLiteral("userId")), QStringLiteral("tea-1"));
    QCOMPARE(r.param(QStringLiteral("appVersion")), QStringLiteral("2.4.001"));
    QCOMPARE(r.param(QStringLiteral("param1")), QStringLiteral("1"));
    QCOMPARE(r.param(QStringLiteral("param2")), QStringLiteral("t&g"));
    QCOMPARE(r.param(QStringLiteral("param3")), QStringLiteral("n"));
    QVERIFY(r.signValid);
}

void tst_LessonEvaluation::endRequest()
{
    SilentTransport transport;
    SocketHandler engine(&transport);
    BoardMessageChannel channel(&engine);
    QStringList sent;
    channel.setTap([&sent](const QString &text, bool append, bool redraw) {
        sent << QStringLiteral("%1 %2 %3").arg(text).arg(append).arg(redraw);
    });
    LessonEvaluation evaluation;
    evaluation.setMessageChannel(&channel);
    QSignalSpy prompt(&evaluation, &LessonEvaluation::sigPromptInterface);
    evaluation.setSendEndLessonRequest();
    QCOMPARE(sent, QStringList{LessonEvaluation::finishClassText() + QStringLiteral(" 0 0")});
    QVERIFY(TemporaryParameter::gestance()->m_endLessonRequested);
    QCOMPARE(prompt.count(), 1);
    QCOMPARE(prompt.at(0).at(0).toString(), QStringLiteral("65"));
}

void tst_LessonEvaluation::endRequestWithoutEngine()
{
    LessonEvaluation evaluation;
    QSignalSpy prompt(&evaluation, &LessonEvaluation::sigPromptInterface);
    evaluation.setSendEndLessonRequest();
    QCOMPARE(prompt.count(), 0);
    QVERIFY(!TemporaryParameter::gestance()->m_endLessonRequested);
}

void tst_LessonEvaluation::agreementCutsTheEngineOff()
{
    SilentTransport transport;
    SocketHandler engine(&transport);
    BoardMessageChannel channel(&engine);
    int sent = 0;
    channel.setTap([&sent](const QString &, bool, bool) { ++sent; });
    QSignalSpy classBegin(&engine, &SocketHandler::sigClassBegin);
    QSignalSpy drawLine(&engine, &SocketHandler::sigDrawLine);
    LessonEvaluation evaluation;
    evaluation.setMessageChannel(&channel);
    evaluation.agreeEndLesson();
    QCOMPARE(sent, 1);
    QVERIFY(TemporaryParameter::gestance()->m_endLessonRequested);
    emit engine.sigClassBegin();
    emit engine.sigDrawLine(QStringLiteral("x"));
    QCOMPARE(classBegin.count(), 0);
    QCOMPARE(drawLine.count(), 0);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--ending") == 0) {
        QCoreApplication app(argc, argv);
        return runEnding(QString::fromLocal8Bit(argv[2]), quint16(QString::fromLocal8Bit(argv[3]).toUInt()));
    }
    QCoreApplication app(argc, argv);
    tst_LessonEvaluation tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_lessonevaluation.moc"
