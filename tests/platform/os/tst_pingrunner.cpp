/*
 * Runs PingRunner against a fake ping program and checks which addresses it accepts, the exact
 * arguments it passes, and how a run ends. The fake records its arguments and can be told to hang
 * or to fail, so each outcome is reached without touching the network. The result flags are
 * checked against each other, as refused, not started, timed out and cancelled have to stay
 * distinct.
 */
#include "tests/fixtures/fakeping/FakePing.h"
#include "PingRunner.h"

#include <QtTest>

#include <atomic>

// Only the fake runs here: it prints iputils output and sends nothing.
class TestPingRunner : public QObject
{
    Q_OBJECT
private:
    // Count and reply wait reappear as "-c 3 -W 1" in the recorded arguments. boundMs limits the
    // whole run and is the value the hanging tests vary.
    PingRunner::Options fakeOptions(const FakePing &fake, int boundMs = 10000) const
    {
        PingRunner::Options o;
        o.program = fake.program();
        o.count = 3;
        o.replyWaitSeconds = 1;
        o.boundMs = boundMs;
        return o;
    }

private slots:
    void acceptableAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("IPv4") << "127.0.0.1" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("IPv6 full") << "fe80::1:2ab" << true;
        QTest::newRow("host name") << "class-7.lumo.example" << true;
        QTest::newRow("empty") << "" << false;
        // A leading dash would be read by ping as an option and not as a host.
        QTest::newRow("option") << "-f" << false;
        QTest::newRow("long option") << "--help" << false;
        QTest::newRow("option glued to host") << "-c1000000 127.0.0.1" << false;
        QTest::newRow("shell list") << "127.0.0.1; rm -rf ~" << false;
        QTest::newRow("command substitution") << "$(id)" << false;
        // The first line alone is a good address, so a check that works line by line would let
        // this through.
        QTest::newRow("line feed") << "127.0.0.1\n-f" << false;
        QTest::newRow("path") << "../etc/passwd" << false;
        // Made of letters a host name may contain, so length is the sole reason to refuse. DNS
        // names end at 253 characters.
        QTest::newRow("too long") << QString(254, QLatin1Char('a')) << false;
    }
    void acceptableAddress()
    {
        QFETCH(QString, address);
        QTEST(PingRunner::isAcceptableAddress(address), "accepted");
    }

    void runsAsArgumentListWithAddressLast()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        const PingRunner::Result r = PingRunner::run(QStringLiteral("127.0.0.1"), fakeOptions(fake));
        QVERIFY(r.started);
        QVERIFY(!r.timedOut);
        QCOMPARE(r.exitCode, 0);
        // The "--" ends the options, so whatever follows is taken as the host. Comparing the whole
        // list also shows that the address arrives as one argument of its own.
        QCOMPARE(fake.recordedArguments(),
                 (QStringList{"-c", "3", "-W", "1", "--", "127.0.0.1"}));
        QVERIFY(r.output.contains("3 packets transmitted, 3 received"));
    }

    void refusedAddressRunsNothing()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        const PingRunner::Result r = PingRunner::run(QStringLiteral("-f 127.0.0.1"), fakeOptions(fake));
        QVERIFY(r.refused);
        QVERIFY(!r.started);
        // The flags come from the runner; this asks the fake, which shows that no process was
        // launched.
        QVERIFY(!fake.ran());
    }

    void missingProgramIsNotStarted()
    {
        PingRunner::Options o;
        o.program = QStringLiteral("/nonexistent/lumo/ping");
        const PingRunner::Result r = PingRunner::run(QStringLiteral("127.0.0.1"), o);
        // The address is fine here, so a program that cannot be launched must not be reported as a
        // refusal.
        QVERIFY(!r.refused);
        QVERIFY(!r.started);
    }

    void hangingPingEndsAtTheBound()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.setMode("hang");
        const PingRunner::Result r = PingRunner::run(QStringLiteral("127.0.0.1"), fakeOptions(fake, 200));
        QVERIFY(r.started);
        QVERIFY(r.timedOut);
        // Text printed before the bound was reached must be kept.
        QVERIFY(r.output.startsWith("PING 127.0.0.1"));
    }

    void cancelEndsTheRun()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.setMode("hang");
        std::atomic_int polls{0};
        // The callback returns true on its third call, when polls reaches 3. The bound of 60
        // seconds is far off, so the run can only end this early through the cancel.
        const PingRunner::Result r = PingRunner::run(QStringLiteral("127.0.0.1"), fakeOptions(fake, 60000),
                                                     [&polls] { return ++polls > 2; });
        QVERIFY(r.cancelled);
        QVERIFY(!r.timedOut);
    }

    void failureKeepsStandardErrorApart()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.setMode("unresolved");
        const PingRunner::Result r = PingRunner::run(QStringLiteral("nosuch.invalid"), fakeOptions(fake));
        QVERIFY(r.started);
        // A failing ping still counts as started; the exit code and the separate error text carry
        // the failure.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.output.isEmpty());
        QVERIFY(r.errorOutput.contains("Name or service not known"));
    }
};

QTEST_GUILESS_MAIN(TestPingRunner)
#include "tst_pingrunner.moc"
