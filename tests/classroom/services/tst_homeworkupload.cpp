// The answer-image upload: the storage key, the signed query, and the one
// file part with the content type of the file's own suffix.

#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "ServiceTestSetup.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

namespace {
const QString kUploadPath = QStringLiteral("/api/lesson/upload/image");
// These bytes are written to every test file, whatever its suffix, and compared with the received
// part. They open with the PNG signature even in shot.jpg, so a content type guessed from the
// contents would fail the image/jpeg rows.
const QByteArray kImageBytes("\x89PNG\r\n\x1a\n-not-really-an-image-", 28);
} // namespace

// Each test calls uploadImage on a fresh adapter and then reads what m_stub recorded. The stub,
// the folder and TemporaryParameter outlive a single test, so init puts back what an earlier test
// or row changed.
class TestHomeworkUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void upload_data();
    void upload();
    void missingFileSendsNothing();
    void failedReplies_data();
    void failedReplies();
    void uploadWaitIsBounded();

private:
    QString makeFile(const QString &relativePath);

    HttpStub m_stub;
    QTemporaryDir m_dir;
};

void TestHomeworkUpload::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY(ServiceTest::pointServicesAt(m_stub, m_dir));
}

// Qt Test runs this before each data row as well as each plain test. Without the cleared requests
// the counts of 1 would add up over the rows, and without the good reply the 500 status set by
// failedReplies would stay.
void TestHomeworkUpload::init()
{
    m_stub.clearRequests();
    m_stub.setReplyFile(kUploadPath, ServiceTest::reply("upload_image.json"));
    TemporaryParameter::gestance()->m_currentCoursewareId = QStringLiteral("123qzv456");
}

// Creates the missing parent folders first, because QFile does not. The file is closed when it
// goes out of scope, so its bytes are on disk before the caller starts the upload.
QString TestHomeworkUpload::makeFile(const QString &relativePath)
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(kImageBytes);
    return path;
}

void TestHomeworkUpload::upload_data()
{
    QTest::addColumn<QString>("onDisk");       // below the test folder
    QTest::addColumn<QString>("givenName");    // the last piece of the path QML hands in
    QTest::addColumn<QString>("froms");
    QTest::addColumn<QString>("coursewareId");
    QTest::addColumn<QString>("keyTail");      // after "lessonPlan/<lesson>/student/"
    QTest::addColumn<QByteArray>("contentType");

    // The courseware id is split at "qzv", so 123qzv456 gives 123/456 in the key. The source
    // "select" gives the folder photo, and the suffix PNG is matched without regard to case while
    // the key keeps its capitals.
    QTest::newRow("dotted folder, upper-case suffix, picked photo")
        << "pics/a.b/photo.PNG" << "photo.PNG" << "select" << "123qzv456" << "123/456/3/photo/photo.PNG"
        << QByteArray("image/png");
    QTest::newRow("any other source is an image") << "shot.jpg" << "shot.jpg" << "board" << "123qzv456"
                                                 << "123/456/3/image/shot.jpg" << QByteArray("image/jpeg");
    // Two markers would give three pieces, 1, 2 and 3. The id must split into exactly two,
    // otherwise both parts become temp.
    QTest::newRow("marker twice: temp parts") << "a.gif" << "a.gif" << "select" << "1qzv2qzv3"
                                             << "temp/temp/3/photo/a.gif" << QByteArray("image/gif");
    QTest::newRow("no marker: temp parts") << "b.png" << "b.png" << "select" << "DEFAULT" << "temp/temp/3/photo/b.png"
                                          << QByteArray("image/png");
    // The suffix has to come from the last path piece. Cut at the last dot of the whole path it
    // would be "d/photo"; with no suffix at all the type is image/jpeg.
    QTest::newRow("no suffix in a dotted folder") << "pics.d/photo" << "photo" << "select" << "123qzv456"
                                                  << "123/456/3/photo/photo" << QByteArray("image/jpeg");
    // Left unescaped in the address, & and = would split the key and # would end the query, so
    // this row fails unless the name is escaped before sending.
    QTest::newRow("query characters in the name") << "x/a&b#c=d.png" << "a&b#c=d.png" << "select" << "123qzv456"
                                                  << "123/456/3/photo/a&b#c=d.png" << QByteArray("image/png");
    // The file on disk has a blank in its name and the given path has %20. The path must be
    // decoded to open the file, but the key keeps the %20.
    QTest::newRow("percent escapes: opened decoded, keyed as given")
        << "x/my photo.jpeg" << "my%20photo.jpeg" << "select" << "123qzv456" << "123/456/3/photo/my%20photo.jpeg"
        << QByteArray("image/jpeg");
}

void TestHomeworkUpload::upload()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, givenName);
    QFETCH(QString, froms);
    QFETCH(QString, coursewareId);
    QFETCH(QString, keyTail);
    QFETCH(QByteArray, contentType);

    const QString local = makeFile(onDisk);
    // Joined as plain text rather than through QUrl, so that # and %20 reach uploadImage exactly
    // as the row gives them.
    const QString given = QStringLiteral("file://") + QFileInfo(local).absolutePath() + QLatin1Char('/') + givenName;
    TemporaryParameter::gestance()->m_currentCoursewareId = coursewareId;

    LuHomeWorkManagerAdapter homework;
    QCOMPARE(homework.uploadImage(given, "3", froms), QStringLiteral("http://files.lumo.test/lessonPlan/answer.png"));

    QCOMPARE(m_stub.count(kUploadPath), 1);
    const HttpStub::Request request = m_stub.lastRequest(kUploadPath);
    QCOMPARE(request.method, QByteArray("POST"));
    // The token travels in the query here, not in the header.
    QVERIFY(request.header("X-AUTH-TOKEN").isEmpty());

    // key, timestamp, token in key order, then the signature over their raw values.
    QCOMPARE(request.query.size(), 4);
    QCOMPARE(request.query.at(0).first, QStringLiteral("key"));
    // arg fills in the lesson on the literal alone, before keyTail is added, so the %20 in a key
    // tail is not read as a place marker.
    QCOMPARE(request.query.at(0).second,
             QStringLiteral("lessonPlan/%1/student/").arg(ServiceTest::liveroomId()) + keyTail);
    QCOMPARE(request.query.at(1).first, QStringLiteral("timestamp"));
    // The value changes with the time of the run, so its length is what can be checked.
    QCOMPARE(request.query.at(1).second.size(), 14);
    QCOMPARE(request.query.at(2), qMakePair(QStringLiteral("token"), QString::fromLatin1(ServiceTest::token())));
    QCOMPARE(request.query.at(3).first, QStringLiteral("sign"));
    // mid(0, 3) leaves out the sign pair itself, since a signature cannot cover its own value.
    QCOMPARE(request.query.at(3).second, HttpStub::signOf(request.query.mid(0, 3)));

    QCOMPARE(request.parts.size(), 1);
    const HttpStub::Part part = request.parts.at(0);
    QCOMPARE(part.name, QByteArray("file"));
    // The part is named "file" in all rows; the picture's own name appears in the key instead.
    QCOMPARE(part.fileName, QByteArray("file"));
    QCOMPARE(part.contentType, contentType);
    QCOMPARE(part.body, kImageBytes);
}

// The folder "nowhere" is not created, so the file cannot be opened. The result must be an empty
// string and no request may go out.
void TestHomeworkUpload::missingFileSendsNothing()
{
    LuHomeWorkManagerAdapter homework;
    QCOMPARE(homework.uploadImage("file://" + m_dir.filePath("nowhere/none.png"), "1", "select"), QString());
    QCOMPARE(m_stub.count(), 0);
}

void TestHomeworkUpload::failedReplies_data()
{
    QTest::addColumn<QString>("replyFile");
    QTest::addColumn<int>("status");

    QTest::newRow("result fail") << "result_fail.json" << 200;
    QTest::newRow("not JSON") << "not_json.txt" << 200;
    // The body is the same one that init installs for a successful upload, so the status 500 alone
    // must turn the result into a failure.
    QTest::newRow("server error with a good body") << "upload_image.json" << 500;
}

void TestHomeworkUpload::failedReplies()
{
    QFETCH(QString, replyFile);
    QFETCH(int, status);

    m_stub.setReplyFile(kUploadPath, ServiceTest::reply(replyFile), status);
    LuHomeWorkManagerAdapter homework;
    QCOMPARE(homework.uploadImage("file://" + makeFile("f.png"), "1", "select"), QString());
    // One request proves that the empty result came from the reply, not from a file that failed to
    // open, and that the upload was not tried again.
    QCOMPARE(m_stub.count(kUploadPath), 1);
}

// The wait is set on the adapter itself. The limit of 5000 ms is far above the 200 asked for, so a
// slow machine does not fail the test, yet an endless wait would.
void TestHomeworkUpload::uploadWaitIsBounded()
{
    m_stub.setNeverAnswer(kUploadPath);
    LuHomeWorkManagerAdapter homework;
    homework.setUploadWait(200);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(homework.uploadImage("file://" + makeFile("g.png"), "1", "select"), QString());
    QVERIFY(clock.elapsed() < 5000);
    m_stub.clearReply(kUploadPath);
}

QTEST_GUILESS_MAIN(TestHomeworkUpload)
#include "tst_homeworkupload.moc"
