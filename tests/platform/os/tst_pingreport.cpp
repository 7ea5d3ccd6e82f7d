/*
 * Feeds captured-style ping output to PingReport::fromOutput() and checks the validity, the
 * answered flag, the delay and the lost count read from it. Small builders assemble two layouts,
 * the iputils one and the Windows statistics block in English and Chinese, so that both must lead
 * to the same kind of result. Delay and lost count are compared as text, which pins down the
 * cutting to whole milliseconds and the odd form used when nothing was answered.
 */
#include "PingReport.h"

#include <QtTest>

namespace {
// Replies without any statistics. Used alone, it also serves as the output of a run that was cut
// off.
const char *const kIputilsHeader = "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                                   "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms\n"
                                   "64 bytes from 127.0.0.1: icmp_seq=2 ttl=64 time=0.061 ms\n";

QString iputils(const char *statistics)
{
    return QString::fromLatin1(kIputilsHeader) + QStringLiteral("\n--- 127.0.0.1 ping statistics ---\n")
            + QString::fromLatin1(statistics);
}

// The three-value arg() fills all places in one pass, and a percent sign not followed by a digit
// stays as it is, so "(%2% loss)" becomes "(10% loss)". Received is fixed at 9 even where the lost
// count given is 0, so a lost count worked out as sent minus received would not match.
QString windowsEnglish(const QString &lost, const QString &percent, const QString &average)
{
    return QStringLiteral("\r\nPinging 10.1.1.1 with 32 bytes of data:\r\n"
                          "Reply from 10.1.1.1: bytes=32 time=35ms TTL=64\r\n"
                          "Request timed out.\r\n\r\n"
                          "Ping statistics for 10.1.1.1:\r\n"
                          "    Packets: Sent = 10, Received = 9, Lost = %1 (%2% loss),\r\n"
                          "Approximate round trip times in milli-seconds:\r\n"
                          "    Minimum = 30ms, Maximum = 40ms, Average = %3ms\r\n")
        .arg(lost, percent, average);
}

// Has the same numbers in the same order, but other words and full-width commas, so a parser that
// looks for English labels or an ASCII comma fails on it.
QString windowsChinese(const QString &lost, const QString &percent, const QString &average)
{
    return QStringLiteral("\r\n正在 Ping 10.1.1.1 具有 32 字节的数据:\r\n"
                          "来自 10.1.1.1 的回复: 字节=32 时间=35ms TTL=64\r\n\r\n"
                          "10.1.1.1 的 Ping 统计信息:\r\n"
                          "    数据包: 已发送 = 10，已接收 = 10，丢失 = %1 (%2% 丢失)，\r\n"
                          "往返行程的估计时间(以毫秒为单位):\r\n"
                          "    最短 = 30ms，最长 = 40ms，平均 = %3ms\r\n")
        .arg(lost, percent, average);
}
}

class TestPingReport : public QObject
{
    Q_OBJECT
private slots:
    // Rows with valid set to false leave the remaining columns unread. In a valid row, a null lost
    // text means that the lost count is not compared.
    void fromOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("lost");

        // An average of 0.046 is cut to "0" and still counts as answered; a zero delay must not be
        // taken for no reply.
        QTest::newRow("iputils all answered, sub-millisecond")
            << iputils("10 packets transmitted, 10 received, 0% packet loss, time 9213ms\n"
                       "rtt min/avg/max/mdev = 0.031/0.046/0.060/0.008 ms\n")
            << true << true << "0" << "0";
        // Rounding would give 62 here.
        QTest::newRow("iputils average cut to whole ms")
            << iputils("10 packets transmitted, 10 received, 0% packet loss, time 9008ms\n"
                       "rtt min/avg/max/mdev = 30.101/61.987/90.400/3.100 ms\n")
            << true << true << "61" << "0";
        // The lost count is 10 - 7 = 3. The 30 printed beside it is a percentage, not a count.
        QTest::newRow("iputils some lost")
            << iputils("10 packets transmitted, 7 received, 30% packet loss, time 9012ms\n"
                       "rtt min/avg/max/mdev = 20.1/35.6/50.2/4.0 ms\n")
            << true << true << "35" << "3";
        // The duplicates add a field between the received count and the loss, so reading fields by
        // position would pick the wrong one.
        QTest::newRow("iputils duplicates are not losses")
            << iputils("10 packets transmitted, 10 received, +2 duplicates, 0% packet loss, time 9012ms\n"
                       "rtt min/avg/max/mdev = 1.0/2.0/3.0/0.5 ms\n")
            << true << true << "2" << "0";
        // No round-trip line: the delay holds the lost count and percentage, as
        // the statistics block of the other form leaves it.
        QTest::newRow("iputils none answered")
            << QStringLiteral("PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n"
                              "--- 127.0.0.1 ping statistics ---\n"
                              "10 packets transmitted, 0 received, 100% packet loss, time 9199ms\n\n")
            << true << false << "10(100%)" << "10";
        // The errors field moves the percentage along in the same way. Lost is 4 - 0 = 4, and the
        // delay text becomes "4(100%)".
        QTest::newRow("iputils unreachable with errors")
            << QStringLiteral("PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n"
                              "--- 127.0.0.1 ping statistics ---\n"
                              "4 packets transmitted, 0 received, +4 errors, 100% packet loss, time 3004ms\n")
            << true << false << "4(100%)" << "4";
        // The message goes to standard error; standard output stays empty.
        QTest::newRow("name does not resolve") << QString() << false << false << QString() << QString();
        // The reply lines carry times of their own, which must not be mistaken for an average.
        QTest::newRow("iputils cut off before its statistics")
            << QString::fromLatin1(kIputilsHeader) << false << false << QString() << QString();

        QTest::newRow("statistics block: none lost, average 35")
            << windowsEnglish("0", "0", "35") << true << true << "35" << "0";
        QTest::newRow("statistics block: 1 lost (10% loss)")
            << windowsEnglish("1", "10", "61") << true << true << "61" << "1";
        QTest::newRow("statistics block, Chinese: same numbers")
            << windowsChinese("0", "0", "35") << true << true << "35" << "0";
        // The average line is absent, so the delay shows "10 (100% loss)" shortened to "10(100%)".
        QTest::newRow("statistics block: nothing answered")
            << QStringLiteral("Pinging 10.1.1.1 with 32 bytes of data:\r\nRequest timed out.\r\n\r\n"
                              "Ping statistics for 10.1.1.1:\r\n"
                              "    Packets: Sent = 10, Received = 0, Lost = 10 (100% loss),\r\n")
            << true << false << "10(100%)" << QString();  // the lost place holds no count here
        // Two equals signs cut this text into three parts, so their mere presence must not make a
        // report valid.
        QTest::newRow("fewer than four parts")
            << QStringLiteral("Ping request could not find host nosuch. Please check the name.\r\n a=1 b=2")
            << false << false << QString() << QString();
    }
    void fromOutput()
    {
        QFETCH(QString, output);
        const PingReport r = PingReport::fromOutput(output);
        QTEST(r.valid, "valid");
        // What an invalid report holds in its other fields is left open.
        if (!r.valid)
            return;
        QTEST(r.answered, "answered");
        QTEST(r.delay, "delay");
        QFETCH(QString, lost);
        // isNull() and not isEmpty(): an empty but non-null expectation would still be compared.
        if (!lost.isNull())
            QCOMPARE(r.lost, lost);
    }
};

QTEST_GUILESS_MAIN(TestPingReport)
#include "tst_pingreport.moc"
