// Picture uploads and the media cache against the HTTP stub: the multipart
// request the lesson-image service takes, the answers it gives, and media
// addresses whose names must not leave the cache folder.

#include "BoardFixture.h"
#include "HttpStub.h"
#include "LoadInforMation.h"
#include "PlainFileName.h"
#include "classroom/core/StudentData.h"
#include "classroom/board/TrailBoard.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kUploadPath[] = "/file/uploadLessonImg";
const QByteArray kAnswer = "{\"result\":\"success\",\"message\":\"success\",\"data\":{\"url\":\"https://img.example/lesson/p1.png\"}}";

QList<bool> results(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toBool());
    return out;
}

QStringList keysOf(const HttpStub::Pairs &pairs)
{
    QStringList keys;
    for (const auto &pair : pairs)
        keys.append(pair.first);
    return keys;
}

} // namespace

class TestLoadInforMation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void contentType_data();
    void contentType();
    void formFileName_data();
    void formFileName();
    void pngUpload();
    void uploadedPictureReachesTheBoard();
    void refusedUploads_data();
    void refusedUploads();
    void fileThatCannotBeOpened();
    void serverNotThere();
    void mediaIsCachedUnderItsName();
    void mediaNamesStayInTheFolder_data();
    void mediaNamesStayInTheFolder();
    void brokenDownloadsAreNotKept_data();
    void brokenDownloadsAreNotKept();

private:
    QString picture(const QString &relative);

    HttpStub m_stub;
    QTemporaryDir m_dir;
};

void TestLoadInforMation::initTestCase()
{
    // The media folder's parent does not exist yet in a fresh home.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents + QStringLiteral("/LUMO")).removeRecursively();
    QVERIFY(!QFileInfo::exists(documents + QStringLiteral("/LUMO")));

    QVERIFY(m_stub.start());
    BoardTest::setRecords();
    StudentData *record = StudentData::gestance();
    record->m_apiUrl = m_stub.baseUrl().mid(int(qstrlen("http://")));
    record->m_teacher.userId = QStringLiteral("9001");
    record->m_lessonId = QStringLiteral("100000000000000001");
    record->m_apiVersion = QStringLiteral("2.5");
    record->m_appVersion = QStringLiteral("2.4.001");
    record->m_token = QStringLiteral("tok+4f9a/2c=");
}

void TestLoadInforMation::init()
{
    m_stub.clearRequests();
    m_stub.clearReply(kUploadPath);
}

QString TestLoadInforMation::picture(const QString &relative)
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "PNG");
    return path;
}

void TestLoadInforMation::contentType_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("png") << "/home/s/photo.png" << "image/png";
    QTest::newRow("dot in a folder name") << "/home/s/a.b/photo.png" << "image/png";
    QTest::newRow("upper-case JPG") << "/home/s/photo.JPG" << "image/jpeg";
    QTest::newRow("jpeg") << "/home/s/photo.jpeg" << "image/jpeg";
    QTest::newRow("two dots in the name") << "/home/s/photo.final.gif" << "image/gif";
    QTest::newRow("no dot") << "/home/s/photo" << "image/jpeg";
    QTest::newRow("dot only in a folder") << "/home/s/a.b/photo" << "image/jpeg";
    QTest::newRow("suffix that is no word") << "/home/s/x.p\r\nX: y" << "image/jpeg";
}

void TestLoadInforMation::contentType()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(LoadInforMation::contentTypeOf(path), expected);
}

void TestLoadInforMation::formFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("file name only") << "/home/student/Documents/Lumo/tempimages/-1234.jpg" << QByteArray("-1234.jpg");
    QTest::newRow("quote") << "/tmp/say \"hi\".png" << QByteArray("say %22hi%22.png");
    QTest::newRow("line break") << "/tmp/a\r\nContent-Type: x.png" << QByteArray("a%0D%0AContent-Type: x.png");
    QTest::newRow("non-ASCII stays UTF-8") << QString::fromUtf8("/tmp/\xe5\x9b\xbe.png") << QByteArray("\xe5\x9b\xbe.png");
}

void TestLoadInforMation::formFileName()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QCOMPARE(LoadInforMation::formFileName(path), expected);
}

void TestLoadInforMation::pngUpload()
{
    m_stub.setJson(kUploadPath, kAnswer);
    const QString path = picture(QStringLiteral("pics.v2/my photo.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    LoadInforMation loader;
    QSignalSpy done(&loader, &LoadInforMation::sigUploadFileIamge);
    QSignalSpy answer(&loader, &LoadInforMation::sigSendUrlHttp);
    // The file dialog hands the path percent-escaped.
    loader.uploadFileIamge(QString(path).replace(QLatin1Char(' '), QLatin1String("%20")));
    QVERIFY(answer.wait(5000));

    const HttpStub::Request sent = m_stub.lastRequest(kUploadPath);
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(keysOf(sent.query), QStringList({"apiVersion", "appVersion", "lessonId", "teacherId", "timestamp", "token",
                                              "type", "sign"}));
    HttpStub::Pairs signedPairs = sent.query;
    signedPairs.removeLast();
    QCOMPARE(sent.query.last().second, HttpStub::signOf(signedPairs, HttpStub::SignEncoding::Utf8));
    // The token's "+", "/" and "=" arrive as they are, not as parameter syntax.
    QCOMPARE(sent.query.at(5).second, QStringLiteral("tok+4f9a/2c="));
    QCOMPARE(sent.query.at(6).second, QStringLiteral("STU"));
    QCOMPARE(sent.query.at(3).second, QStringLiteral("9001"));
    QVERIFY(sent.header("X-AUTH-TOKEN").isEmpty());
    QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));

    QCOMPARE(sent.parts.size(), 1);
    const HttpStub::Part part = sent.parts.at(0);
    QCOMPARE(part.name, QByteArray("image"));
    QCOMPARE(part.fileName, QByteArray("my photo.png"));
    QCOMPARE(part.contentType, QByteArray("image/png"));
    QCOMPARE(part.body, bytes);

    QCOMPARE(results(done).last(), true);
    QVERIFY(!results(done).contains(false));
    QCOMPARE(answer.count(), 1);
    QCOMPARE(answer.at(0).at(0).toString(), QString::fromUtf8(kAnswer));
    // The board reads the picture address out of the whole answer.
    QVERIFY(answer.at(0).at(0).toString().contains(QLatin1String("https://img.example/lesson/p1.png")));
}

void TestLoadInforMation::uploadedPictureReachesTheBoard()
{
    m_stub.setJson(kUploadPath, kAnswer);
    BoardTest::Engine engine;
    TrailBoard board(engine.get());
    QStringList handed;
    board.setMessageTap([&handed](const QString &text, bool, bool) { handed.append(text); });
    board.setPictureRate(0.5, 0.25);

    LoadInforMation loader;
    // As the board view joins them.
    connect(&loader, &LoadInforMation::sigSendUrlHttp, &board, [&board](const QString &text) {
        if (!text.isEmpty())
            board.upLoadSendUrlHttp(text);
    });
    QSignalSpy answer(&loader, &LoadInforMation::sigSendUrlHttp);
    loader.uploadFileIamge(picture(QStringLiteral("cut.png")));
    QVERIFY(answer.wait(5000));

    QCOMPARE(handed.size(), 1);
    const QJsonObject message = QJsonDocument::fromJson(handed.first().toUtf8()).object();
    QCOMPARE(message.value("command").toString(), QStringLiteral("picture"));
    QCOMPARE(message.value("content").toObject().value("url").toString(), QStringLiteral("http://img.example/lesson/p1.png"));
}

void TestLoadInforMation::refusedUploads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("dropConnection");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("answerPassed");
    QTest::newRow("result fail") << 200 << QByteArray("{\"result\":\"fail\",\"message\":\"bad\"}") << false << false << false;
    QTest::newRow("result FAIL in capitals") << 200 << QByteArray("{\"result\":\"FAIL\"}") << false << false << false;
    QTest::newRow("server error") << 500 << QByteArray("{\"result\":\"success\"}") << false << false << false;
    QTest::newRow("connection dropped") << 200 << QByteArray() << true << false << false;
    QTest::newRow("answer without result counts as success") << 200 << QByteArray("{\"message\":\"success\"}") << false
                                                             << true << true;
}

void TestLoadInforMation::refusedUploads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, dropConnection);
    QFETCH(bool, expected);
    QFETCH(bool, answerPassed);

    if (dropConnection)
        m_stub.setCloseConnection(kUploadPath);
    else
        m_stub.setStatus(kUploadPath, status, body);

    LoadInforMation loader;
    QSignalSpy done(&loader, &LoadInforMation::sigUploadFileIamge);
    QSignalSpy answer(&loader, &LoadInforMation::sigSendUrlHttp);
    loader.uploadFileIamge(picture(QStringLiteral("refused.png")));
    QVERIFY(answer.wait(5000));
    QCOMPARE(results(done).last(), expected);
    QCOMPARE(answer.count(), 1);
    QCOMPARE(answer.at(0).at(0).toString().isEmpty(), !answerPassed);
}

void TestLoadInforMation::fileThatCannotBeOpened()
{
    LoadInforMation loader;
    QSignalSpy done(&loader, &LoadInforMation::sigUploadFileIamge);
    loader.uploadFileIamge(m_dir.filePath(QStringLiteral("no such picture.png")));
    QCOMPARE(results(done), QList<bool>({false}));
    QTest::qWait(50);
    QCOMPARE(m_stub.count(kUploadPath), 0);
}

void TestLoadInforMation::serverNotThere()
{
    // A port that nobody listens on any more.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    StudentData *record = StudentData::gestance();
    const QString apiUrl = record->m_apiUrl;
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(port);

    LoadInforMation loader;
    QSignalSpy done(&loader, &LoadInforMation::sigUploadFileIamge);
    QSignalSpy answer(&loader, &LoadInforMation::sigSendUrlHttp);
    loader.uploadFileIamge(picture(QStringLiteral("nobody.png")));
    const bool answered = answer.wait(5000);
    record->m_apiUrl = apiUrl;
    QVERIFY(answered);
    // Nothing was sent, so nothing may read as a complete upload.
    QVERIFY(!results(done).contains(true));
    QCOMPARE(results(done).last(), false);
}

void TestLoadInforMation::mediaIsCachedUnderItsName()
{
    HttpStub::Reply song;
    song.body = "ID3 song bytes";
    m_stub.setReply(QStringLiteral("/media/song.mp3"), song);

    LoadInforMation loader;
    QSignalSpy loading(&loader, &LoadInforMation::sigLoadingMedia);
    const QString path = loader.downLoadMedia(m_stub.url(QStringLiteral("/media/song.mp3?sig=1/2&x=..")));
    QCOMPARE(path, LoadInforMation::mediaFolder() + QStringLiteral("/song.mp3"));
    QVERIFY(LoadInforMation::mediaFolder().endsWith(QLatin1String("/LUMO/Media")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), song.body);
    QCOMPARE(loading.count(), 1);

    QCOMPARE(loader.downLoadMedia(m_stub.url(QStringLiteral("/media/song.mp3?sig=other"))), path);
    QCOMPARE(m_stub.count(QStringLiteral("/media/song.mp3")), 1);
    QCOMPARE(loading.count(), 1);
}

void TestLoadInforMation::mediaNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("urlPath");     // as the address holds it
    QTest::addColumn<QString>("servedPath");  // as the stub sees it
    QTest::newRow("name ..") << "/media/x/.." << "/media";
    QTest::newRow("empty name") << "/media/" << "/media/";
    QTest::newRow("backslash separators") << "/media/..\\..\\..\\evil.mp3" << "/media/..\\..\\..\\evil.mp3";
    QTest::newRow("escaped backslashes") << "/media/..%5C..%5Cevil2.mp3" << "/media/..\\..\\evil2.mp3";
    QTest::newRow("leading dot") << "/media/.hidden.mp3" << "/media/.hidden.mp3";
}

void TestLoadInforMation::mediaNamesStayInTheFolder()
{
    QFETCH(QString, urlPath);
    QFETCH(QString, servedPath);
    HttpStub::Reply medium;
    medium.body = "media bytes";
    m_stub.setReply(servedPath, medium);

    LoadInforMation loader;
    const QString path = loader.downLoadMedia(m_stub.baseUrl() + urlPath);
    QVERIFY2(!path.isEmpty(), qPrintable(m_stub.lastRequest().path));
    const QFileInfo saved(path);
    QCOMPARE(saved.absolutePath(), QFileInfo(LoadInforMation::mediaFolder()).absoluteFilePath());
    QVERIFY(saved.isFile());
    QVERIFY2(PlainFileName::isPlain(saved.fileName()), qPrintable(saved.fileName()));
}

void TestLoadInforMation::brokenDownloadsAreNotKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("cutAt");
    QTest::newRow("cut off") << "cut.mp4" << 200 << QByteArray(4096, 'v') << 1000;
    QTest::newRow("not found") << "missing.mp3" << 404 << QByteArray("no") << -1;
    QTest::newRow("empty body") << "empty.mp3" << 200 << QByteArray() << -1;
}

void TestLoadInforMation::brokenDownloadsAreNotKept()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, cutAt);
    HttpStub::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.cutBodyAt = cutAt;
    m_stub.setReply(QStringLiteral("/media/") + name, reply);

    LoadInforMation loader;
    QCOMPARE(loader.downLoadMedia(m_stub.url(QStringLiteral("/media/") + name)), QString());
    const QStringList left = QDir(LoadInforMation::mediaFolder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : left)
        QVERIFY2(!entry.startsWith(name), qPrintable(entry));
}

QTEST_MAIN(TestLoadInforMation)
#include "tst_loadinformation.moc"
