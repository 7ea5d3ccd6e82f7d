// The previewer's picture uploads against the HTTP stub: the board picture
// (asynchronous, judged only by the finished reply), the work-order picture
// (blocking, the URL only for the exact success text) and the question
// picture to the object store ("str_Null" for every failure).
#include "HttpStub.h"
#include "previewer/board/PreviewerLoadInforMation.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The board picture and the work-order picture share the first path; only question pictures go to
// the second.
const char kBoard[] = "/v2.4/file/uploadLessonImg";
const char kQuestion[] = "/study/api/lesson/upload/image";
} // namespace

// Calls the uploader directly in this process. The stub and the picture folder serve the whole
// run, while init() gives each test and data row a new uploader and the standard answers. Expected
// request values such as the lesson id and the token come from the shared record filled in
// initTestCase().
class TestUploads : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
    std::unique_ptr<previewer::LoadInforMation> m_load;

    // Writes a small red picture and returns its full path. Without a format QImage goes by the
    // suffix, so a name that has none needs the format passed in.
    QString picture(const QString &relative, const char *format = nullptr)
    {
        const QString path = m_dir.filePath(relative);
        // The relative name may contain folders, as in x.y/a.png, and saving does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, format);
        return path;
    }

private slots:
    // Runs once, before any upload. The record is a singleton, so its values hold for all tests,
    // and no test changes them.
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        QVERIFY(m_dir.isValid());
        QVERIFY(m_stub.start());
        previewer::StudentData *record = previewer::StudentData::getInstance();
        record->m_lessonId = "7001";
        record->m_apiVersion = "2.5";
        record->m_appVersion = "3.1.0";
        // Holds the characters that a query string would garble if they were not percent-encoded:
        // a plain + is often read as a space.
        record->m_token = "tok+9/=";
        record->m_teacher.userId = "2002";
    }

    void init()
    {
        // Tests count requests and read the last one, so those of the previous row must be gone.
        m_stub.clearRequests();
        m_load.reset(new previewer::LoadInforMation);
        m_load->setApiHost(m_stub.baseUrl().mid(7) + "/v2.4");
        m_load->setStudyHost(m_stub.baseUrl().mid(7) + "/study");
        // Short limits in milliseconds keep the tests with a silent server quick.
        m_load->setTimeouts(1500, 1500);
        m_stub.setJson(kBoard, "{\"result\":\"success\",\"message\":\"SUCCESS\",\"data\":{\"url\":\"https://img/p1.png\"}}");
        m_stub.setJson(kQuestion, "{\"result\":\"Success\",\"data\":\"https://oss/q1.png\"}");
    }

    // Fixes the names, the argument types and the order of the signals, slots and invokables. The
    // odd spellings are part of the interface: QML and string-based connections find methods by
    // these names.
    void metaObjectOrder()
    {
        const QMetaObject &meta = previewer::LoadInforMation::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() leaves out what is inherited from QObject.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            names << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(names, QStringList({"sigUploadFileIamge(bool)", "sigSendUrlHttp(QString)",
                                     "onUploadReadyRead(QNetworkReply*)", "upLoadError(QNetworkReply::NetworkError)",
                                     "onUploadProgress(qlonglong,qlonglong)", "httpUploadReadyRead()",
                                     "uploadFileIamge(QString)", "uploadImage(QString)",
                                     "uploadQuestionImgOSS(QString,QString,QString,QString,QString)"}));
    }

    void boardPicture_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("a.jpg") << "a.jpg" << QByteArray("image/jpeg");
        QTest::newRow("a.png") << "a.png" << QByteArray("image/png");
        // A name without a dot falls back to JPEG. In the next row the dot in the folder name must
        // not be mistaken for the start of the suffix.
        QTest::newRow("no dot") << "a" << QByteArray("image/jpeg");
        QTest::newRow("x.y/a.png") << "x.y/a.png" << QByteArray("image/png");
    }
    void boardPicture()
    {
        QFETCH(QString, relative);
        QFETCH(QByteArray, type);
        // The file called "a" is saved as PNG yet expected to be sent as image/jpeg, so the type
        // follows the name and not the content.
        const QString path = picture(relative, relative.contains('.') && !relative.endsWith("png") ? "JPG" : "PNG");
        QSignalSpy done(m_load.get(), &previewer::LoadInforMation::sigUploadFileIamge);
        QSignalSpy url(m_load.get(), &previewer::LoadInforMation::sigSendUrlHttp);
        m_load->uploadFileIamge(path);
        // The upload returns before the answer is in. Waiting for the URL signal is enough for
        // both, since the result signal must have come exactly once by then.
        QVERIFY(url.wait(5000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(url.first().first().toString().contains("https://img/p1.png"));
        const HttpStub::Request r = m_stub.lastRequest(kBoard);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.parts.size(), 1);
        QCOMPARE(r.parts.first().name, QByteArray("image"));
        QCOMPARE(r.parts.first().contentType, type);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(r.parts.first().body, file.readAll());
        // The board keys, signed in the query; the token's "+/=" arrive intact.
        QStringList keys;
        for (const auto &pair : r.query)
            keys << pair.first;
        // The list fixes the order as well: the keys are sorted by name and the signature follows
        // last.
        QCOMPARE(keys, QStringList({"apiVersion", "appVersion", "lessonId", "teacherId", "timestamp", "token", "type", "sign"}));
        QCOMPARE(r.param("token"), QString("tok+9/="));
        QCOMPARE(r.param("type"), QString("TEA"));
        QCOMPARE(r.param("teacherId"), QString("2002"));
        QVERIFY(r.signValid);
    }

    void progressIsNoSuccess()
    {
        QSignalSpy done(m_load.get(), &previewer::LoadInforMation::sigUploadFileIamge);
        // Reports with sent equal to total, even 10 of 10, say only that the bytes have left and
        // must not count as success.
        m_load->onUploadProgress(0, 0);
        m_load->onUploadProgress(10, 10);
        QCOMPARE(done.count(), 0);
        // Answered only after all bytes are sent: the answer decides.
        m_stub.setDelay(kBoard, 300);
        QSignalSpy url(m_load.get(), &previewer::LoadInforMation::sigSendUrlHttp);
        m_load->uploadFileIamge(picture("slow.png"));
        QVERIFY(url.wait(5000));
        QCOMPARE(done.count(), 1);
    }

    void failedUpload()
    {
        QSignalSpy done(m_load.get(), &previewer::LoadInforMation::sigUploadFileIamge);
        QSignalSpy url(m_load.get(), &previewer::LoadInforMation::sigSendUrlHttp);
        m_load->upLoadError(QNetworkReply::ContentNotFoundError);
        QCOMPARE(done.count(), 0); // 203 gives no failure of its own
        m_stub.setStatus(kBoard, 500, "no");
        m_load->uploadFileIamge(picture("fail.png"));
        // A failed board upload still sends the URL signal, with an empty text, so the test can
        // wait for it.
        QVERIFY(url.wait(5000));
        // How many failure signals arrive is left open; there must be at least one, and none may
        // report success.
        QVERIFY(!done.isEmpty());
        for (const auto &args : done)
            QCOMPARE(args.first().toBool(), false);
        QCOMPARE(url.first().first().toString(), QString());
    }

    void fileThatCannotBeOpened()
    {
        QSignalSpy done(m_load.get(), &previewer::LoadInforMation::sigUploadFileIamge);
        m_load->uploadFileIamge(m_dir.filePath("missing.png"));
        QCOMPARE(m_load->uploadImage(m_dir.filePath("missing.png")), QString());
        QCOMPARE(m_load->uploadQuestionImgOSS("1", "2", "3", "q.png", m_dir.filePath("missing.png")), QString("str_Null"));
        // Leaves time for a request or a late signal to turn up before the counts are compared
        // with zero.
        QTest::qWait(200);
        QCOMPARE(done.count(), 0);
        QCOMPARE(m_stub.count(), 0);
    }

    void workOrderPicture_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("url");
        QTest::newRow("success") << QByteArray("{\"result\":\"success\",\"data\":{\"url\":\"http://img/w.png\"}}") << "http://img/w.png";
        // The same answer in capitals, or with a space after the colon as in the next row, gives
        // no URL: the text "result":"success" has to match exactly.
        QTest::newRow("SUCCESS") << QByteArray("{\"result\":\"SUCCESS\",\"data\":{\"url\":\"http://img/w.png\"}}") << QString();
        QTest::newRow("spaced") << QByteArray("{\"result\": \"success\",\"data\":{\"url\":\"http://img/w.png\"}}") << QString();
        QTest::newRow("not JSON") << QByteArray("<html>") << QString();
    }
    void workOrderPicture()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, url);
        m_stub.setJson(kBoard, answer);
        QSignalSpy done(m_load.get(), &previewer::LoadInforMation::sigUploadFileIamge);
        QSignalSpy sent(m_load.get(), &previewer::LoadInforMation::sigSendUrlHttp);
        QCOMPARE(m_load->uploadImage(picture("w.png")), url);
        // The result signal comes once in either case, but the URL signal only on success. This
        // differs from the board upload, which sends an empty URL on failure.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toBool(), !url.isEmpty());
        QCOMPARE(sent.count(), url.isEmpty() ? 0 : 1);
        QCOMPARE(m_stub.lastRequest(kBoard).parts.first().name, QByteArray("image"));
    }

    void workOrderPictureBounded()
    {
        m_stub.setNeverAnswer(kBoard);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m_load->uploadImage(picture("w.png")), QString());
        // The limit set in init() is 1500 ms; the rest is slack for slow machines.
        QVERIFY(timer.elapsed() < 4000);
    }

    void questionPicture_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("result");
        // The object store answers with a capital S, unlike the board's "success".
        QTest::newRow("Success") << QByteArray("{\"result\":\"Success\",\"data\":\"https://oss/q1.png\"}") << false << "https://oss/q1.png";
        QTest::newRow("refused") << QByteArray("{\"result\":\"fail\",\"data\":\"x\"}") << false << "str_Null";
        QTest::newRow("not JSON") << QByteArray("oops") << false << "str_Null";
        QTest::newRow("silent") << QByteArray() << true << "str_Null";
    }
    void questionPicture()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, silent);
        QFETCH(QString, result);
        if (silent)
            m_stub.setNeverAnswer(kQuestion);
        else
            m_stub.setJson(kQuestion, answer);
        // The path comes percent-encoded from QML.
        const QString path = picture("q dir/q1.png");
        // Slashes are kept, so "q dir/q1.png" becomes "q%20dir/q1.png". No file has that name, and
        // the upload works only if the method decodes the path before opening it.
        const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
        QCOMPARE(m_load->uploadQuestionImgOSS("P1", "I2", "3", "q1.png", encoded), result);
        const HttpStub::Request r = m_stub.lastRequest(kQuestion);
        // The key is built from the record's lesson id 7001 and the arguments: P1, I2, question 3
        // and the file name. It is checked for the failing rows too, because the request goes out
        // before the answer is judged.
        QCOMPARE(r.param("key"), QString("lessonPlan/baseImage/7001/P1/I2/question/3/q1.png"));
        QCOMPARE(r.param("token"), QString("tok+9/="));
        QVERIFY(r.hasParam("timestamp"));
        QVERIFY(r.signValid);
        QCOMPARE(r.parts.size(), 1);
        QCOMPARE(r.parts.first().name, QByteArray("file"));
        // The part's file name is the fixed word "file"; the picture's own name travels only in
        // the key.
        QCOMPARE(r.parts.first().fileName, QByteArray("file"));
        QCOMPARE(r.parts.first().contentType, QByteArray("image/png"));
    }
};

QTEST_MAIN(TestUploads)
#include "tst_uploads.moc"
