// The observer's picture upload: only the platform's answer decides, "FAIL"
// in any case is a failure, an answer that is not JSON passes on whole.
#include "HttpStub.h"
#include "LoadInforMation.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/plan/SitinRecords.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSitinUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answerDecides_data();
    void answerDecides();

private:
    HttpStub m_platform;
    QTemporaryDir m_dir;
};

void TestSitinUpload::initTestCase()
{
    QVERIFY(m_platform.start());
    onetoone_sitin::SitinRecords::handOut();
    // A static setting, made before an upload object exists, so it covers the object that each row
    // creates.
    LoadInforMation::setAnswerDecides(true);
    onetoone_sitin::StudentData::gestance()->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_platform.port());
    QFile f(m_dir.filePath(QStringLiteral("shot.png")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 64 KiB of one letter, not a real picture: the outcome is to come from the platform's answer
    // alone. The file is closed when f goes out of scope, so all bytes are on disk before the
    // first upload reads them.
    f.write(QByteArray(64 * 1024, 'p'));
}

void TestSitinUpload::answerDecides_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    // The text that sigSendUrlHttp must carry: the body as received on success, empty on failure.
    QTest::addColumn<QString>("passedOn");
    QTest::newRow("success") << 200 << QByteArray(R"({"result":"success","data":"http://x/a.png"})") << true
                             << R"({"result":"success","data":"http://x/a.png"})";
    QTest::newRow("FAIL in capitals") << 200 << QByteArray(R"({"result":"FAIL"})") << false << QString();
    QTest::newRow("not json") << 200 << QByteArray("plain words") << true << "plain words";
    // The body claims success, but status 500 outweighs it: a failure is reported and nothing of
    // the body is passed on.
    QTest::newRow("server error") << 500 << QByteArray(R"({"result":"success"})") << false << QString();
}

void TestSitinUpload::answerDecides()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, passedOn);
    m_platform.setJson(QStringLiteral("/v2.4/file/uploadLessonImg"), body, status);
    LoadInforMation upload;
    // Both spies are connected before the upload starts, so a signal sent from within the call is
    // counted too.
    QSignalSpy result(&upload, &LoadInforMation::sigUploadFileIamge);
    QSignalSpy url(&upload, &LoadInforMation::sigSendUrlHttp);
    upload.uploadFileIamge(m_dir.filePath(QStringLiteral("shot.png")));
    // This signal comes in the failing rows as well, with an empty text, so it marks the end of
    // the upload for each row.
    QTRY_COMPARE(url.count(), 1);
    // One report, from the answer: none while the bytes went out.
    QCOMPARE(result.count() >= 1, true);
    QCOMPARE(result.last().at(0).toBool(), success);
    // Each report has to agree with the expected outcome, so an early success followed by a
    // failure would not pass.
    for (const QList<QVariant> &r : result)
        QCOMPARE(r.at(0).toBool(), success);
    QCOMPARE(url.at(0).at(0).toString(), passedOn);
}

QTEST_MAIN(TestSitinUpload)

#include "tst_sitinupload.moc"
