/*
 * Runs the closing path in a helper process and reads the order of events from the lines it
 * prints: two log uploads, then leaving the channel, then a normal exit as the last line.
 */
#include <QProcess>
#include <QtTest>

class tst_ClosePath : public QObject
{
    Q_OBJECT
private slots:
    void uploadsLeavesThenEnds();
};

void tst_ClosePath::uploadsLeavesThenEnds()
{
    QProcess helper;
    helper.start(QStringLiteral(LUMO_BIN_DIR "/av_closepath_helper"), QStringList());
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);

    QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const int closing = lines.indexOf(QStringLiteral("closing"));
    // A missing line gives -1 and a first line gives 0, so the helper must also have printed
    // something before closing.
    QVERIFY2(closing > 0, qPrintable(lines.join('\n')));
    // Drops everything up to the marker, so the positions compared below count only what happened
    // while closing.
    lines = lines.mid(closing + 1);

    // Both logs go up first (each tried once), then the channel is left, then the end.
    const QStringList uploads = lines.filter(QStringLiteral("upload /log/logUpload"));
    QCOMPARE(uploads.size(), 2);
    QVERIFY(uploads.at(0).contains(QRegularExpression(QStringLiteral("groupdesk_\\d{4}-\\d\\d-\\d\\d\\.log$"))));
    QVERIFY(uploads.at(1).contains(QRegularExpression(QStringLiteral("\\d{8}log\\.log$"))));
    const int leave = lines.indexOf(QStringLiteral("leaveChannel"));
    QVERIFY(leave > lines.indexOf(uploads.at(1)));
    QVERIFY(lines.indexOf(QStringLiteral("disableAudio")) < leave);
    QCOMPARE(lines.last(), QStringLiteral("exit 0"));
}

QTEST_GUILESS_MAIN(tst_ClosePath)
#include "tst_closepath.moc"
