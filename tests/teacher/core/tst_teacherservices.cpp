// The teacher's platform services: the cloud-disk file details with their
// H5 page count, and the start-of-lesson marker.
#include "HttpStub.h"
#include "teacher/core/LuCloudClassManagerAdapter.h"
#include "classroom/core/LuHttpClient.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "RequestValues.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kDetail = QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail");

// The folder macro must be a string literal, because it is joined to the text beside it at compile
// time.
QString fixture(const QString &name)
{
    return QStringLiteral(LUMO_FIXTURES_DIR "/teacher/services/") + name;
}

// HTTP header names ignore case, so the comparison does too. The first match wins, and a header
// that was not sent gives an empty array.
QByteArray header(const HttpStub::Request &request, const QByteArray &name)
{
    for (const auto &h : request.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

} // namespace

// Drives LuMiniLessonManager against the stub and LuCloudClassManagerAdapter against a temporary
// folder. The request values are process-wide and set once in initTestCase; the stub is shared as
// well, so the file detail tests clear its request log before they count.
class TestTeacherServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fileDetails_data();
    void fileDetails();
    void detailIdEncoded();
    void marker();

private:
    HttpStub m_stub;
};

void TestTeacherServices::initTestCase()
{
    QVERIFY(m_stub.start());
    LuHttpClient::getInstance();
    // These functions return references, so assigning to them changes the value later requests
    // read. The stub must already run, since its port is part of the address.
    RequestValues::miniUrl() = m_stub.baseUrl();
    RequestValues::token() = QStringLiteral("tok-7");
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    LuMiniLessonManager::setOptions(LuMiniLessonManager::teacherOptions());
}

void TestTeacherServices::fileDetails_data()
{
    QTest::addColumn<QString>("reply"); // fixture file, "" a failing request
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("whole");
    // The expected 12 is the page count of the first lesson item in the fixture, not a sum over
    // items.
    QTest::newRow("H5, first lesson item counts") << "detail_h5.json" << 12 << true;
    QTest::newRow("pdf without jsonData") << "detail_pdf.json" << 0 << true;
    QTest::newRow("failed request") << "" << 0 << false;
}

// The call blocks: the answer is the return value, and the page count arrives by signal before the
// return. A failed request still raises the signal, with 0, and returns an empty object.
void TestTeacherServices::fileDetails()
{
    QFETCH(QString, reply);
    QFETCH(int, pages);
    QFETCH(bool, whole);
    m_stub.clearRequests();
    if (reply.isEmpty())
        m_stub.setStatus(kDetail, 500);
    else
        QVERIFY(m_stub.setReplyFile(kDetail, fixture(reply)));
    LuMiniLessonManager mini;
    // Attached before the call, because the signal is raised during it.
    QSignalSpy total(&mini, &LuMiniLessonManager::sigCoursewareTotalPage);
    const QJsonObject got = mini.getCloudDiskFileInfo(QStringLiteral("f-1"));
    // Delivered before the call returned.
    QCOMPARE(total.count(), 1);
    QCOMPARE(total.at(0).at(0).toInt(), pages);
    if (whole) {
        QFile file(fixture(reply));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reply has to come back whole and unchanged, not just the fields used for the count.
        QCOMPARE(got, QJsonDocument::fromJson(file.readAll()).object());
    } else {
        QVERIFY(got.isEmpty());
    }

    // One request even after a status of 500, so a failure is not retried.
    QCOMPARE(m_stub.count(kDetail), 1);
    const HttpStub::Request request = m_stub.lastRequest(kDetail);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.rawQuery, QByteArray("fileId=f-1"));
    QCOMPARE(header(request, "X-AUTH-TOKEN"), QByteArray("tok-7"));
    const QByteArray common = header(request, "Common-Params");
    // The anchors allow these four values and no others, in alphabetical order: the file id stays
    // out of the header. The sign is 32 upper-case hex digits and the timestamp 14 decimal digits.
    QVERIFY2(QRegularExpression("^apiVersion=2\\.5&appVersion=2\\.4\\.001&sign=[0-9A-F]{32}&timestamp=\\d{14}$")
                 .match(QString::fromLatin1(common))
                 .hasMatch(),
             common.constData());
    QVERIFY(request.signValid);
    // Takes the scripted answer away so the next row starts with its own.
    m_stub.clearReply(kDetail);
}

void TestTeacherServices::detailIdEncoded()
{
    m_stub.clearRequests();
    m_stub.setJson(kDetail, "{}");
    LuMiniLessonManager mini;
    mini.getCloudDiskFileInfo(QStringLiteral("a&b=c#d"));
    QCOMPARE(m_stub.count(kDetail), 1);
    // The id must stay one value: a bare "&" would begin another parameter and a bare "#" would
    // end the query. They travel as %26 and %23, and "=" as %3D.
    QCOMPARE(m_stub.lastRequest(kDetail).rawQuery, QByteArray("fileId=a%26b%3Dc%23d"));
}

// The first question is answered with true and leaves a marker file; from then on the file's
// existence gives false.
void TestTeacherServices::marker()
{
    QTemporaryDir dir;
    LuCloudClassManagerAdapter adapter;
    // A fresh user's data folder does not exist yet.
    adapter.setMarkerFolder(dir.filePath(QStringLiteral("share/grouplead")));
    QVERIFY(adapter.getIsOneQuestion());
    QFile file(adapter.markerPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("open"));
    file.close();
    QVERIFY(!adapter.getIsOneQuestion());
    QFile again(adapter.markerPath());
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The second question leaves the content as it was.
    QCOMPARE(again.readAll(), QByteArray("open"));

    // A file of that name put there by hand counts as well.
    LuCloudClassManagerAdapter other;
    // A different folder from the first adapter's, so the marker written above is not found here.
    other.setMarkerFolder(dir.path());
    QFile byHand(other.markerPath());
    QVERIFY(byHand.open(QIODevice::WriteOnly));
    byHand.write("anything");
    byHand.close();
    QVERIFY(!other.getIsOneQuestion());
}

QTEST_GUILESS_MAIN(TestTeacherServices)
#include "tst_teacherservices.moc"
