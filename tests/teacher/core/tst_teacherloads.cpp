// The teacher's LoadInforMation: media fetched before they play, and the
// board and question images uploaded, against the platform stub.
#include "DocumentsFolder.h"
#include "HttpStub.h"
#include "LessonValues.h"
#include "ProgramProfile.h"
#include "TeacherLoadInforMation.h"
#include "TeacherProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Runs a TeacherLoadInforMation against a local HTTP stub and checks both what the caller gets
// back and what the server received. initTestCase starts the stub once, points the lesson values
// at it and writes small files to upload; init then empties the media folder, the record list and
// the request log before a test row, so counts start from zero. A test scripts the stub's reply,
// takes a fresh loader from make() and calls it. The loader's record sink appends to m_records,
// where the download tests look for the usage record.
class TestTeacherLoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mediaDownload();
    void mediaFailures_data();
    void mediaFailures();
    void nestedDownloadIsRefused();
    void uploadImage_data();
    void uploadImage();
    void questionImage_data();
    void questionImage();
    void boardUploadWaitsForAnswer_data();
    void boardUploadWaitsForAnswer();

private:
    std::unique_ptr<TeacherLoadInforMation> make();

    HttpStub m_stub;
    QTemporaryDir m_dir;
    QList<QJsonObject> m_records;
};

void TestTeacherLoads::initTestCase()
{
    ProgramProfile::setCurrent(TeacherProfile::make());
    QVERIFY(m_stub.start());
    const QString host = m_stub.baseUrl().mid(int(qstrlen("http://")));
    // The accessor outlives this function, so it holds its own copy of host. It builds a new
    // LessonValues at a call; lessonId 4444 comes back in the key that questionImage expects.
    LessonValues::setAccessor([host] {
        LessonValues v;
        v.apiUrl = host;
        v.studyUrl = host;
        v.lessonId = QStringLiteral("4444");
        v.ownUserId = QStringLiteral("10001");
        v.apiVersion = QStringLiteral("2.5");
        v.appVersion = QStringLiteral("2.4.001");
        v.token = QStringLiteral("tok-secret-9");
        return v;
    });
    // Not a picture that could be decoded: the upload tests look at the declared type and the
    // answer. The escape ends after 89 because P is no hex digit.
    QFile png(m_dir.filePath("a.png"));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write("\x89PNG fake");
    png.close();
    // A folder with a dot in its name: the type must follow the suffix of the file, not the first
    // dot in the path.
    QVERIFY(QDir().mkpath(m_dir.filePath("x.y")));
    QFile jpg(m_dir.filePath("x.y/a.jpg"));
    QVERIFY(jpg.open(QIODevice::WriteOnly));
    jpg.write("jpeg");
    jpg.close();
    // No suffix at all, for the fallback type. This file has no close(); its destructor flushes
    // and closes it when the function ends.
    QFile plain(m_dir.filePath("noDot"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("raw");
}

void TestTeacherLoads::init()
{
    // The media folder is a cache outside m_dir and survives a run. A song.mp3 left there would be
    // returned from disk, and mediaDownload would see no request, no signal and no record.
    QDir(DocumentsFolder::path() + QStringLiteral("/LUMO/Media")).removeRecursively();
    m_records.clear();
    m_stub.clearRequests();
}

std::unique_ptr<TeacherLoadInforMation> TestTeacherLoads::make()
{
    auto loads = std::make_unique<TeacherLoadInforMation>();
    // The sink holds this, so a loader must not outlive the test object; the tests keep theirs in
    // a local unique_ptr.
    loads->setRecordSink([this](const QJsonObject &r) { m_records.append(r); });
    return loads;
}

void TestTeacherLoads::mediaDownload()
{
    m_stub.setReply("/a/b/song.mp3", HttpStub::Reply{200, {}, QByteArray(5000, 'm')});
    auto loads = make();
    QCOMPARE(loads->mediaTimeout(), 60000);
    QSignalSpy loading(loads.get(), &TeacherLoadInforMation::sigLoadingMp3);
    // The query is no part of the local name: "song.mp3?x=1" is stored as song.mp3, and the stub
    // finds its reply by the path alone.
    const QString path = loads->downLoadMedia(m_stub.url("/a/b/song.mp3?x=1"));
    QCOMPARE(path, DocumentsFolder::path() + QStringLiteral("/LUMO/Media/song.mp3"));
    QCOMPARE(QFileInfo(path).size(), 5000);
    QCOMPARE(loading.count(), 1);
    QCOMPARE(m_records.size(), 1);
    const QJsonObject r = m_records.at(0);
    // QJsonObject::keys() is sorted, so this list is alphabetical, and an additional or a lacking
    // key fails the comparison.
    QCOMPARE(r.keys(), (QStringList{"coursewareUrl", "downLoadResult", "endDownLoadTime", "fileName", "fileType",
                                    "startDownLoadTime"}));
    QCOMPARE(r.value("downLoadResult").toString(), QStringLiteral("success"));
    QCOMPARE(r.value("fileType").toString(), QStringLiteral("mp3"));
    QCOMPARE(r.value("fileName").toString(), QStringLiteral("song.mp3"));
    QVERIFY(r.value("startDownLoadTime").isString());

    // Already there: at once, no signal, no record.
    QCOMPARE(loads->downLoadMedia(m_stub.url("/a/b/song.mp3?x=1")), path);
    QCOMPARE(loading.count(), 1);
    QCOMPARE(m_records.size(), 1);
    QCOMPARE(m_stub.count("/a/b/song.mp3"), 1);
}

void TestTeacherLoads::mediaFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("fails"); // sigDowloadFail
    // Of the three failures, silence alone raises sigDowloadFail; an error status or a broken body
    // ends the download without it.
    QTest::newRow("silence") << "silent" << 1;
    QTest::newRow("reply error") << "404" << 0;
    QTest::newRow("cut off") << "cut" << 0;
}

// Whatever the kind of failure, the caller gets an empty path, one loading signal and one record,
// and no file remains that a later call could take for a finished download.
void TestTeacherLoads::mediaFailures()
{
    QFETCH(QString, kind);
    QFETCH(int, fails);
    const QString path = QStringLiteral("/m/%1/clip.mp4").arg(kind);
    HttpStub::Reply reply;
    reply.body = QByteArray(4000, 'v');
    if (kind == "silent")
        reply.neverAnswer = true;
    else if (kind == "404")
        reply.status = 404;
    else
        reply.cutBodyAt = 1000;
    m_stub.setReply(path, reply);
    auto loads = make();
    loads->setMediaTimeout(300); // the program's 60000 ms, shortened
    QSignalSpy loading(loads.get(), &TeacherLoadInforMation::sigLoadingMp3);
    QSignalSpy failed(loads.get(), &TeacherLoadInforMation::sigDowloadFail);
    QCOMPARE(loads->downLoadMedia(m_stub.url(path)), QString());
    QCOMPARE(loading.count(), 1);
    QCOMPARE(failed.count(), fails);
    // Hidden files are listed too, so a partial file under a dotted name would be noticed. init()
    // has emptied the folder before.
    QVERIFY(QDir(DocumentsFolder::path() + QStringLiteral("/LUMO/Media")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(m_records.size(), 1);
    // The text of the result is checked for silence; for the other two kinds the test asks for one
    // record and leaves its result open.
    if (kind == "silent")
        QCOMPARE(m_records.at(0).value("downLoadResult").toString(), QStringLiteral("failed"));
}

// The outer reply takes 200 ms and the inner call is made 50 ms after loading began, so it lands
// while the outer call is still waiting in its event loop. The inner call must come back empty
// without disturbing the outer one.
void TestTeacherLoads::nestedDownloadIsRefused()
{
    HttpStub::Reply slow{200, {}, QByteArray(100, 'a')};
    slow.delayMs = 200;
    m_stub.setReply("/n/outer.mp3", slow);
    m_stub.setReply("/n/inner.mp3", HttpStub::Reply{200, {}, QByteArray(100, 'b')});
    auto loads = make();
    // Starts as "unset" so that an empty value later proves the timer ran and the inner call
    // returned.
    QString inner = QStringLiteral("unset");
    // The lambdas use locals by reference; the outer call below keeps them alive past the 50 ms.
    connect(loads.get(), &TeacherLoadInforMation::sigLoadingMp3, this, [&] {
        QTimer::singleShot(50, this, [&] { inner = loads->downLoadMedia(m_stub.url("/n/inner.mp3")); });
    });
    QVERIFY(!loads->downLoadMedia(m_stub.url("/n/outer.mp3")).isEmpty());
    QCOMPARE(inner, QString());
    // Refused before anything was sent, not after a failed request.
    QCOMPARE(m_stub.count("/n/inner.mp3"), 0);
}

void TestTeacherLoads::uploadImage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("png") << "a.png" << QByteArray("image/png");
    QTest::newRow("jpg in a dotted folder") << "x.y/a.jpg" << QByteArray("image/jpeg");
    // Without a suffix the upload is declared as image/jpeg.
    QTest::newRow("no dot") << "noDot" << QByteArray("image/jpeg");
}

void TestTeacherLoads::uploadImage()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    m_stub.setJson("/file/uploadLessonImg", R"({"result":"success","data":{"url":"https://img/1.png"}})");
    auto loads = make();
    QSignalSpy url(loads.get(), &TeacherLoadInforMation::sigSendUrlHttp);
    QCOMPARE(loads->uploadImage(m_dir.filePath(file)), QStringLiteral("https://img/1.png"));
    QCOMPARE(url.count(), 1);
    const HttpStub::Request request = m_stub.lastRequest("/file/uploadLessonImg");
    QCOMPARE(request.parts.size(), 1);
    QCOMPARE(request.parts.at(0).contentType, type);
    QCOMPARE(request.parts.at(0).name, QByteArray("image"));
    QStringList keys;
    for (const auto &p : request.query)
        keys.append(p.first);
    // The query is an ordered list, so this fixes the order as well: the signed names run
    // alphabetically and sign comes last.
    QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "lessonId", "teacherId", "timestamp", "token", "type",
                                "sign"}));
    QVERIFY(request.signValid);

    // A refusal and a file that cannot be found look the same to the caller: an empty string.
    m_stub.setJson("/file/uploadLessonImg", R"({"result":"fail"})");
    QCOMPARE(loads->uploadImage(m_dir.filePath(file)), QString());
    QCOMPARE(loads->uploadImage(m_dir.filePath("missing.png")), QString());
}

void TestTeacherLoads::boardUploadWaitsForAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("accepted") << QByteArray(R"({"result":"success","data":{"url":"u"}})") << true;
    QTest::newRow("refused") << QByteArray(R"({"result":"fail"})") << false;
}

// uploadFileIamge reports through signals, so both spies are attached before the call.
// sigSendUrlHttp comes in the refused case too, which is why the test can wait for it in either
// row.
void TestTeacherLoads::boardUploadWaitsForAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    m_stub.setJson("/file/uploadLessonImg", answer);
    auto loads = make();
    QSignalSpy done(loads.get(), &TeacherLoadInforMation::sigUploadFileIamge);
    QSignalSpy url(loads.get(), &TeacherLoadInforMation::sigSendUrlHttp);
    loads->uploadFileIamge(m_dir.filePath("a.png"));
    // Runs the event loop until the signal has arrived or the wait times out.
    QTRY_COMPARE(url.count(), 1);
    // One verdict, the server's: not a success when the last byte left.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), ok);
}

void TestTeacherLoads::questionImage_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("result");
    // This service answers "Success" with a capital and puts the address straight into data; the
    // lesson image service nests it under data.url.
    QTest::newRow("stored") << QByteArray(R"({"result":"Success","data":"https://oss/q.png"})") << "a.png"
                            << "https://oss/q.png";
    // A refusal gives the literal text "str_Null", whereas a file that cannot be opened gives an
    // empty string.
    QTest::newRow("FAIL") << QByteArray(R"({"result":"FAIL"})") << "a.png" << "str_Null";
    QTest::newRow("cannot open") << QByteArray("{}") << "missing.png" << "";
}

void TestTeacherLoads::questionImage()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, file);
    QFETCH(QString, result);
    m_stub.setJson("/api/lesson/upload/image", answer);
    auto loads = make();
    QCOMPARE(loads->uploadQuestionImgOSS("71", "72", "3", "q.png", m_dir.filePath(file)), result);
    // The file is opened before the request is made, so the server saw nothing and there is no
    // request to examine.
    if (file == "missing.png") {
        QCOMPARE(m_stub.count("/api/lesson/upload/image"), 0);
        return;
    }
    const HttpStub::Request request = m_stub.lastRequest("/api/lesson/upload/image");
    // The key is built from the lesson id and the arguments: 4444, then 71, 72, "question", 3 and
    // q.png. It has to be the first query item.
    QCOMPARE(request.query.at(0),
             qMakePair(QStringLiteral("key"), QStringLiteral("lessonPlan/baseImage/4444/71/72/question/3/q.png")));
    QCOMPARE(request.parts.at(0).name, QByteArray("file"));
    QVERIFY(request.signValid);
}

QTEST_MAIN(TestTeacherLoads)
#include "tst_teacherloads.moc"
