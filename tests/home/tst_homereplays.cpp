// The courseware preview launch and the lesson replays against the platform
// stub, with launch recorders standing in for the previewer and the player.
#include "DocumentsFolder.h"
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "LineCodec.h"
#include "home/LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "LuQosManagerForStuM.h"
#include "LumoSettings.h"
#include "PreviewLaunchFile.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The paths begin with /v2.4 because the service address written in initTestCase ends with it.
const QString kList = QStringLiteral("/v2.4/lesson/getStuTrailVideoList");
const QString kTrail = QStringLiteral("/v2.4/lesson/getStuTrail");
const QString kVideo = QStringLiteral("/v2.4/lesson/getStuVideo");
// Long enough that its replay file is not taken for a broken one (1024 bytes).
const QByteArray kLongText = QByteArray(400, 'w');
// Three lines, the middle one empty, each closed by CR LF; the last line end must not count as a
// fourth line. It has to stay below kLongText, since globals of one file are initialised in the
// order they are defined.
const QByteArray kTrailText = "{\"cmd\":\"trail\",\"text\":\"第一行" + kLongText + "\"}\r\n\r\n{\"cmd\":\"page\",\"n\":2}\r\n";
const char kAudioBytes[] = "ID3\x03\x00\x00\x00\x00\x00\x10 audio";
// The length is given because the data holds zero bytes: built from the pointer alone, the array
// would end after 4 of its 16 bytes. The -1 leaves out the literal's own terminator.
const QByteArray kAudio = QByteArray(kAudioBytes, sizeof(kAudioBytes) - 1);

// A file that cannot be opened reads as empty, the same as a file without content, so a check for
// a missing file needs QFile::exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads strings one after another until the file ends, as QDataStream stores them: a four-byte
// byte count, then UTF-16 text. The status tells whether the last string was complete, which the
// number of strings alone does not.
QStringList replayStrings(const QString &path, QDataStream::Status *status = nullptr)
{
    QFile f(path);
    QStringList lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    QDataStream in(&f);
    while (!in.atEnd()) {
        QString s;
        in >> s;
        lines << s;
    }
    if (status)
        *status = in.status();
    return lines;
}

// Builds a successful list answer. The ids start at 901 and differ from the part numbers, so a
// file named after the id instead of the number would be noticed.
QByteArray partList(std::initializer_list<std::pair<int, int>> parts) // (number, hasVoice)
{
    QJsonArray data;
    int id = 900;
    for (const auto &p : parts)
        data.append(QJsonObject{{"id", ++id}, {"number", p.first}, {"hasVoice", p.second}});
    return QJsonDocument(QJsonObject{{"result", "success"}, {"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

class TestHomeReplays : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed from the bottom up, so the launcher, the recorders and the client go
    // before the temporary folder and the stub they were set up with.
    HttpStub m_stub;
    QTemporaryDir m_dir;
    std::unique_ptr<LuHttpClient> m_client;
    std::unique_ptr<LuQosManagerForStuM> m_reporter;
    std::unique_ptr<LaunchRecorderFolder> m_folder;
    std::unique_ptr<HomeLauncher> m_launcher;

    // The adapter receives raw pointers to the shared members; each test makes its own adapter as
    // a local, so it ends first. The stall limit of 600 ms is what keeps the silent download in
    // audioFailures short.
    LuLessonManagerAdapter::Options options() const
    {
        LuLessonManagerAdapter::Options o;
        o.client = m_client.get();
        o.reporter = m_reporter.get();
        o.launcher = m_launcher.get();
        o.downloadStallMs = 600;
        return o;
    }
    // The default month belongs to the default start time of lesson(): 2020-04-28 gives 202004.
    // Change one and the other has to follow. The closing slash lets callers append a file name
    // directly.
    static QString cache(const QString &month = QStringLiteral("202004"))
    {
        return DocumentsFolder::path() + QStringLiteral("/Lumo/%1/4175511/").arg(month);
    }
    static QJsonObject lesson(const QString &startTime = QStringLiteral("2020-04-28 10:00:00"))
    {
        return {{"lessonId", 4175511}, {"startTime", startTime}, {"subject", "数学"}, {"name", "几何"}, {"teacherName", "李老师"}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_stub.start());
        m_stub.setDefaultReplies();
        m_stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
        const QString ini = m_dir.filePath("lumo.ini");
        // The settings are changed in a copy, so the lumo.ini in the program folder stays as it
        // is.
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini));
        // The settings object is a temporary that ends with this statement, which writes the value
        // to disk before LumoSettings is pointed at the file. courwareValues expects this address
        // in the launch file.
        QSettings(ini, QSettings::IniFormat).setValue("Home/previewServerAddress", "10.20.30.40");
        LumoSettings::setFilePath(ini);
        const QString env = m_dir.filePath("Dodud.dll");
        {
            QSettings s(env, QSettings::IniFormat);
            s.setValue("EnvironmentType/type", 1);
            s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
        }
        m_client = std::make_unique<LuHttpClient>(env);
        m_client->setTimeouts(800, 800);
        QosRecordReporter::Config c;
        c.apiAddress = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
        // Names under .invalid are reserved and do not resolve, so a report sent to these hosts
        // could not reach a real server.
        c.formalHost = c.testHost = QStringLiteral("unused.invalid");
        c.pumpIntervalMs = 3600 * 1000;
        c.bufferFile = m_dir.filePath("crash.dll");
        m_reporter = std::make_unique<LuQosManagerForStuM>(c);
        m_folder = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
        QVERIFY(m_folder->addRecorders({"glancer", "player"}));
        m_launcher = std::make_unique<HomeLauncher>();
        // From here on launches are looked up in the recorder folder, so the recorders must
        // already be in it.
        m_launcher->setProgramFolder(m_folder->path());
    }

    void cleanupTestCase()
    {
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded(QString()));
        // The settings path is shared by the whole process and still names a file in m_dir, which
        // is deleted along with this object.
        LumoSettings::setFilePath(QString());
    }

    void init()
    {
        // The session is a singleton, so a value changed by one test would reach the next. The id,
        // token and login name set here are the ones expected in the launch file and the player's
        // arguments.
        HomeSession &s = HomeSession::instance();
        s.token = "tok-5566778899aa";
        s.userId = "1234567";
        s.loginName = "abc";
        s.passwordDigest = "d1g3st";
        s.deviceDescription = "Maker|SKU";
        m_stub.clearRequests();
        for (const QString &p : {kList, kTrail, kVideo})
            m_stub.clearReply(p);
        // Without this a row would find the replay of the row before and send no download request,
        // as the second half of progress() shows.
        QDir(cache()).removeRecursively();
    }

    void courwareGoldenFile()
    {
        LuLessonManagerAdapter adapter(options(), nullptr);
        // The recorders keep their records across tests, so a launch is recognised by the count
        // rising above the number taken beforehand.
        const int started = m_folder->records("glancer").size();
        adapter.getLookCourse({{"lessonId", 4175511}, {"lessonStatus", 1}, {"startTime", "ignored"}});
        // Read straight after the call: the file has to be complete when getLookCourse returns.
        const QByteArray written = fileBytes(HomeLauncher::launchFolder() + "courware.ini");
        QCOMPARE(written, fileBytes(QStringLiteral(LUMO_FIXTURES_DIR "/home/courware.ini")));
        QVERIFY(!written.contains('\n'));
        QVERIFY(written.contains(R"("lessonId":4175511,)"));
        // The status goes in as the number 1 and is written as text, while lessonId stays a
        // number.
        QVERIFY(written.contains(R"("lessonStatus":"1")"));
        QVERIFY(m_folder->waitForRecords("glancer", started + 1));
        // The previewer is started without arguments, so the lesson reaches it through
        // courware.ini alone.
        QCOMPARE(m_folder->records("glancer").last().value("arguments").toArray().size(), 0);
    }

    void courwareValues_data()
    {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("lessonStatus");
        QTest::newRow("no lessonStatus") << QJsonObject{{"lessonId", 5}} << "abc" << "0";
        // The quote and backslash have to be escaped to keep the JSON valid. The %5 and %9 would
        // be replaced if the text were filled in by chained QString::arg calls after the name had
        // gone in.
        QTest::newRow("quote, backslash and %5 in the name") << QJsonObject{{"lessonId", 5}, {"lessonStatus", 0}}
            << "a\"b\\c%5d%9" << "0";
        QTest::newRow("a name outside Latin-1") << QJsonObject{{"lessonId", 5}, {"lessonStatus", 2}} << "王小明" << "2";
    }

    void courwareValues()
    {
        QFETCH(QJsonObject, info);
        QFETCH(QString, loginName);
        QFETCH(QString, lessonStatus);
        HomeSession::instance().loginName = loginName;
        LuLessonManagerAdapter adapter(options(), nullptr);
        adapter.getLookCourse(info);
        const QByteArray text = fileBytes(HomeLauncher::launchFolder() + "courware.ini");
        // The file is four pieces joined by '#', of which the first and the last are parsed here.
        // A '#' in a test name would add a piece and shift the index of the last one.
        const QList<QByteArray> docs = text.split('#');
        QCOMPARE(docs.size(), 4);
        QJsonParseError e1, e2;
        const QJsonObject first = QJsonDocument::fromJson(docs.at(0), &e1).object();
        const QJsonObject second = QJsonDocument::fromJson(docs.at(3), &e2).object();
        QCOMPARE(e1.error, QJsonParseError::NoError);
        QCOMPARE(e2.error, QJsonParseError::NoError);
        QCOMPARE(second.value("userName").toString(), loginName);
        QCOMPARE(second.value("lessonStatus").toString(), lessonStatus);
        QCOMPARE(second.value("address").toString(), QString("10.20.30.40"));
        QCOMPARE(second.value("id").toString(), QString("1234567"));
        QCOMPARE(second.size(), 16);
        // In this document numbers are text as well, so a value written as a JSON number fails
        // here. The first document mixes both kinds, which the loops further down check key by
        // key.
        for (const QString &key : second.keys())
            QVERIFY2(second.value(key).isString(), qPrintable(key));
        const QJsonObject data = first.value("data").toObject();
        QCOMPARE(first.value("code").toInt(), -1);
        QVERIFY(first.value("success").toBool());
        QCOMPARE(data.value("lessonId").toInt(), 5);
        QCOMPARE(data.value("isDoviReraz").toInt(), 1);
        for (const char *key : {"lessonSecondCount", "socketFlag", "startFlag"})
            QVERIFY2(data.value(key).isDouble(), key);
        for (const char *key : {"qqSign", "startTime", "endTime", "title", "title_short"})
            QVERIFY2(data.value(key).isString(), key);
        QVERIFY(data.value("student").toArray().first().toObject().value("id").isDouble());
        QVERIFY(data.value("teacher").toObject().value("teacherId").isDouble());
        QCOMPARE(data.value("teacher").toObject().value("functionSwitch").toObject().value("agora").toString(), QString("1"));
        HomeSession::instance().loginName = "abc";
    }

    // The expected month folders are what remains after removing hyphens, taking six characters
    // and dropping what is not a digit: "2020/04/28" gives "2020/0", then "20200". With no digit
    // left the folder is 000000, so dots and slashes from the server cannot lead out of the cache.
    void folders_data()
    {
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("folder");
        QTest::newRow("2020-04-28") << "2020-04-28 10:00:00" << "202004/4175511";
        QTest::newRow("slashes") << "2020/04/28" << "20200/4175511";
        QTest::newRow("climbing up") << "../../etc" << "000000/4175511";
        QTest::newRow("empty") << "" << "000000/4175511";
    }

    void folders()
    {
        QFETCH(QString, startTime);
        QTEST(LuLessonManagerAdapter::replayFolder(startTime, "4175511"), "folder");
    }

    // Progress as the page counts it, and the player's ten arguments.
    void progress_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("audioFile");
        // The steps need not add up to the upper end of the range. One part with audio has range 0
        // to 2 and two steps of 1, but the three-part row has range 0 to 3 and a single step. The
        // end is therefore told by downloadFinished, not by the progress value.
        QTest::newRow("one part with audio") << partList({{3, 1}}) << QList<int>{0, 2} << QList<int>{1, 1} << "3.encrypt"
            << "3.mp3";
        QTest::newRow("three parts, the second with audio") << partList({{1, 0}, {2, 1}, {3, 0}})
            << QList<int>{0, 3} << QList<int>{1} << "3.encrypt" << "2.mp3";
    }

    void progress()
    {
        QFETCH(QByteArray, list);
        QFETCH(QList<int>, range);
        QFETCH(QList<int>, changes);
        QFETCH(QString, file);
        QFETCH(QString, audioFile);
        m_stub.setJson(kList, list);
        m_stub.setJson(kTrail, kTrailText);
        // The audio address answers with a redirect, which the download has to follow. The cached
        // file is named after the part number, not after voice.mp3.
        m_stub.setRedirect(kVideo, m_stub.url("/files/voice.mp3"));
        HttpStub::Reply audio;
        audio.body = kAudio;
        m_stub.setReply("/files/voice.mp3", audio);
        LuLessonManagerAdapter adapter(options(), nullptr);
        // The spies are connected before the call, so signals raised while it is still running are
        // counted too.
        QSignalSpy down(&adapter, &LuLessonManagerAdapter::setDownValue);
        QSignalSpy changed(&adapter, &LuLessonManagerAdapter::downloadChanged);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::downloadFinished);
        QSignalSpy nothing(&adapter, &LuLessonManagerAdapter::sigRepeatPlayer);
        const int started = m_folder->records("player").size();
        adapter.getRepeatPlayer(lesson());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
        QCOMPARE(nothing.count(), 0);
        QCOMPARE(down.count(), 1);
        // The extra parentheses are needed: the macro would otherwise take the comma inside the
        // braces as the start of another argument.
        QCOMPARE((QList<int>{down.first().at(0).toInt(), down.first().at(1).toInt()}), range);
        QList<int> seen;
        for (const auto &c : changed)
            seen << c.first().toInt();
        QCOMPARE(seen, changes);

        const HttpStub::Request l = m_stub.lastRequest(kList);
        QCOMPARE(l.method, QByteArray("POST"));
        QVERIFY(l.signValid);
        QCOMPARE(l.param("type"), QString("STU"));
        QCOMPARE(l.param("lessonId"), QString("4175511"));
        QCOMPARE(fileBytes(cache() + audioFile), kAudio);
        // The folder may hold no second audio file, so the parts without a voice must not leave
        // one.
        QCOMPARE(QDir(cache()).entryList({"*.mp3"}, QDir::Files), QStringList{audioFile});

        // Three lines: three strings, each the encoded line; the text is gone.
        QDataStream::Status status;
        const QStringList strings = replayStrings(cache() + file, &status);
        QCOMPARE(status, QDataStream::Ok);
        QCOMPARE(strings.size(), 3);
        QCOMPARE(decodeLine(strings.at(0)), QString::fromUtf8("{\"cmd\":\"trail\",\"text\":\"第一行" + kLongText + "\"}"));
        // QString treats null and empty as equal, so the comparison below cannot tell them apart.
        // The stream can: a null string is stored with the byte count 0xFFFFFFFF, an empty one
        // with 0.
        QVERIFY(!strings.at(1).isNull());
        QCOMPARE(strings.at(1), QString());
        QCOMPARE(decodeLine(strings.at(2)), QString("{\"cmd\":\"page\",\"n\":2}"));
        QVERIFY(!QFile::exists(cache() + "3.txt"));
        // The empty line is a string of byte count 0 right after the first.
        const QByteArray raw = fileBytes(cache() + file);
        // Four bytes of count plus two for each UTF-16 unit: a first string of 100 characters
        // would put the next count at offset 204.
        const int firstSize = 4 + strings.at(0).size() * 2;
        QCOMPARE(raw.mid(firstSize, 4), QByteArray("\0\0\0\0", 4));

        QVERIFY(m_folder->waitForRecords("player", started + 1));
        const QJsonArray args = m_folder->records("player").last().value("arguments").toArray();
        QCOMPARE(args.size(), 10);
        const QString title = QStringLiteral("【编号4175511】 数学/几何 李老师");
        // Title and folder are passed as the hex digits of their UTF-8 bytes, so the opening
        // bracket 【 becomes e38090. This keeps spaces and Chinese characters out of the command
        // line. The order matters, because the arguments are compared by position.
        const QStringList expected{"4175511", "", QString::fromLatin1(title.toUtf8().toHex()),
                                   QString::fromLatin1(cache().toUtf8().toHex()), file, "STU", "tok-5566778899aa",
                                   "2.4", "5.04.01.131", "abc"};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(args.at(i).toString(), expected.at(i));
        QVERIFY(cache().endsWith("/Lumo/202004/4175511/"));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("player"));

        // Watched again: everything comes from the cache.
        m_stub.clearRequests();
        // A new spy, because the first one already stands at 1 and would satisfy the wait at once.
        QSignalSpy again(&adapter, &LuLessonManagerAdapter::downloadFinished);
        adapter.getRepeatPlayer(lesson());
        QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, 8000);
        // Neither the trail nor the audio may be requested again. The list request is left out of
        // the check, so asking for the parts anew is allowed.
        QCOMPARE(m_stub.count(kTrail), 0);
        QCOMPARE(m_stub.count(kVideo), 0);
        QVERIFY(m_folder->waitForRecords("player", started + 2));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("player"));
    }

    // A broken cached trail (below 1024 bytes) empties the folder and is fetched again.
    void brokenCachedTrail()
    {
        QVERIFY(QDir().mkpath(cache()));
        QFile broken(cache() + "3.encrypt");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // 500 bytes are below the limit of 1024. The file is closed before the adapter runs so
        // that its size on disk is final.
        broken.write(QByteArray(500, 'x'));
        broken.close();
        QFile audio(cache() + "3.mp3");
        QVERIFY(audio.open(QIODevice::WriteOnly));
        audio.write("old");
        audio.close();
        // The part has no voice, so nothing in this run would overwrite or replace 3.mp3. Its
        // absence at the end therefore shows that the whole folder was emptied, not just the
        // broken trail.
        m_stub.setJson(kList, partList({{3, 0}}));
        m_stub.setJson(kTrail, kTrailText);
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::downloadFinished);
        const int started = m_folder->records("player").size();
        adapter.getRepeatPlayer(lesson());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
        QVERIFY(m_folder->waitForRecords("player", started + 1));
        QCOMPARE(m_stub.count(kTrail), 1);
        QVERIFY(!QFile::exists(cache() + "3.mp3"));
        QCOMPARE(replayStrings(cache() + "3.encrypt").size(), 3);
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("player"));
    }

    // Nothing to play: the screen is told, and no empty or partial file stays in the cache.
    void nothingToPlay_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("trailStatus");
        QTest::addColumn<QByteArray>("trail");
        QTest::addColumn<int>("cutAt");
        QTest::newRow("no parts") << partList({}) << 200 << kTrailText << -1;
        QTest::newRow("list not JSON") << QByteArray("<html>") << 200 << kTrailText << -1;
        QTest::newRow("empty trail") << partList({{3, 1}}) << 200 << QByteArray() << -1;
        QTest::newRow("trail not found") << partList({{3, 1}}) << 404 << kTrailText << -1;
        // The status is 200 but the body breaks off after 10 bytes, so a good status alone must
        // not be enough to keep the file.
        QTest::newRow("trail cut off") << partList({{3, 1}}) << 200 << kTrailText << 10;
    }

    void nothingToPlay()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, trailStatus);
        QFETCH(QByteArray, trail);
        QFETCH(int, cutAt);
        m_stub.setJson(kList, list);
        HttpStub::Reply r;
        r.status = trailStatus;
        r.body = trail;
        r.cutBodyAt = cutAt;
        m_stub.setReply(kTrail, r);
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy nothing(&adapter, &LuLessonManagerAdapter::sigRepeatPlayer);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::downloadFinished);
        const int started = m_folder->records("player").size();
        adapter.getRepeatPlayer(lesson());
        // sigRepeatPlayer and downloadFinished exclude each other: this one reports that there is
        // nothing to play, and progress() expects the reverse.
        QTRY_COMPARE_WITH_TIMEOUT(nothing.count(), 1, 8000);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!QFile::exists(cache() + "3.encrypt"));
        QVERIFY(!QFile::exists(cache() + "3.txt"));
        // An absence gives no signal to wait for, so the test allows 300 ms for a launch that must
        // not come.
        QVERIFY(!m_folder->waitForRecords("player", started + 1, 300));
    }

    // Recordings are larger than any JSON answer: a 5 MiB audio file is cached whole.
    void largeAudio()
    {
        m_stub.setJson(kList, partList({{3, 1}}));
        m_stub.setJson(kTrail, kTrailText);
        HttpStub::Reply audio;
        // The body is 5242883 bytes long and ends in a different text, so a file cut at 5 MiB
        // would differ both in length and in its last bytes.
        audio.body = QByteArray(5 * 1024 * 1024, 'a') + "end";
        m_stub.setReply(kVideo, audio);
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::downloadFinished);
        const int started = m_folder->records("player").size();
        adapter.getRepeatPlayer(lesson());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
        QCOMPARE(fileBytes(cache() + "3.mp3"), audio.body);
        QVERIFY(m_folder->waitForRecords("player", started + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("player"));
    }

    // An audio download that fails or stalls leaves no file; the wait has its bound.
    void audioFailures_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<int>("cutAt");
        // Four of the 16 audio bytes arrive before the connection breaks. In the other row the
        // stub does not answer at all, and the stall limit from options() has to end the wait.
        QTest::newRow("cut off") << false << 4;
        QTest::newRow("stalls") << true << -1;
    }

    void audioFailures()
    {
        QFETCH(bool, stall);
        QFETCH(int, cutAt);
        m_stub.setJson(kList, partList({{3, 1}}));
        m_stub.setJson(kTrail, kTrailText);
        HttpStub::Reply audio;
        audio.body = kAudio;
        audio.cutBodyAt = cutAt;
        audio.neverAnswer = stall;
        m_stub.setReply(kVideo, audio);
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::downloadFinished);
        QElapsedTimer clock;
        clock.start();
        const int started = m_folder->records("player").size();
        adapter.getRepeatPlayer(lesson());
        // A missing recording does not stop the replay: the trail is there, so the download
        // finishes and the player starts. A missing trail ends in sigRepeatPlayer instead.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
        QVERIFY(m_folder->waitForRecords("player", started + 1));
        // Tighter than the 8 seconds the wait above allows, and it includes the start of the
        // player.
        QVERIFY(clock.elapsed() < 6000);
        QVERIFY(!QFile::exists(cache() + "3.mp3"));
        // Listing all files also catches a partial download left under some other name.
        QCOMPARE(QDir(cache()).entryList(QDir::Files), QStringList{"3.encrypt"});
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("player"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// where the class is already known.
QTEST_MAIN(TestHomeReplays)
#include "tst_homereplays.moc"
