// Only an installer signed by the expected publisher under the authority passes.
#include "InstallerSignature.h"
#include "SignedInstallers.h"

#include <QtTest>

// Makes a set of installers once, passes each variant to InstallerSignature::verify and compares
// validity, signer, content and error text with the data row. initTestCase has to succeed first,
// because the later tests take both their files and the authority path from m_files. The last test
// spoils one argument at a time and expects a refusal each time.
class TestInstallerSignature : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void missingAuthorityOrPublisherFails();

private:
    SignedInstallers m_files;
    // 26 bytes of script followed by 3000 bytes of 0x7f, so 3026 bytes must come back unchanged
    // from a valid file.
    const QByteArray m_installer = QByteArray("#!/bin/sh\necho installing\n") + QByteArray(3000, '\x7f');
};

void TestInstallerSignature::initTestCase()
{
    QVERIFY2(m_files.make(), qPrintable(m_files.error()));
}

void TestInstallerSignature::checks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("signer");
    QTest::newRow("the publisher") << int(SignedInstallers::ByPublisher) << true << SignedInstallers::kPublisher;
    // Refused, yet the signer is still reported; the rows below are refused with an empty signer.
    QTest::newRow("another signer") << int(SignedInstallers::ByOtherSigner) << false << SignedInstallers::kOtherSigner;
    QTest::newRow("the publisher's name, unknown authority") << int(SignedInstallers::ByUnknownAuthority) << false << "";
    QTest::newRow("tampered") << int(SignedInstallers::Tampered) << false << "";
    QTest::newRow("cut off") << int(SignedInstallers::CutOff) << false << "";
    QTest::newRow("unsigned") << int(SignedInstallers::Unsigned) << false << "";
}

void TestInstallerSignature::checks()
{
    QFETCH(int, kind);
    QFETCH(bool, valid);
    QFETCH(QString, signer);
    const QByteArray file = m_files.file(SignedInstallers::Kind(kind), m_installer);
    // An empty file is refused too, so without this check the rows expecting a refusal could pass
    // with nothing to verify.
    QVERIFY(!file.isEmpty());
    const InstallerSignature::Result r =
        InstallerSignature::verify(file, m_files.authorityPath(), QString::fromLatin1(SignedInstallers::kPublisher));
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.signer, signer);
    // A refused file must hand out no content, and the error text is empty exactly when the file
    // is valid.
    QCOMPARE(r.content, valid ? m_installer : QByteArray());
    QCOMPARE(r.error.isEmpty(), valid);
}

void TestInstallerSignature::missingAuthorityOrPublisherFails()
{
    const QByteArray file = m_files.file(SignedInstallers::ByPublisher, m_installer);
    QVERIFY(!InstallerSignature::verify(file, "/nonexistent/ca.pem", SignedInstallers::kPublisher).valid);
    QVERIFY(!InstallerSignature::verify(file, m_files.authorityPath(), QString()).valid);
    QVERIFY(!InstallerSignature::verify(QByteArray(), m_files.authorityPath(), SignedInstallers::kPublisher).valid);
}

QTEST_MAIN(TestInstallerSignature)
#include "tst_installersignature.moc"
