// scripts/demo on a machine without the suite: every mode installs the
// packages (scripts/setup) before it builds anything; a failed install stops
// it, and an unknown mode does neither. The demo runs from a copy beside
// stand-ins of setup and build that record their calls; the build fails,
// which ends the demo there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kTop = QStringLiteral(LUMO_FIXTURES_DIR "/../..");

// Adds the bash line itself, so the body holds just the commands. False means the file could not
// be opened, written or made executable.
bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/usr/bin/env bash\n" + body) < 0)
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file that cannot be opened reads as empty, so "no script was called" and an expected empty
// QByteArray compare equal.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestFreshDemo : public QObject
{
    Q_OBJECT
private slots:
    void setupComesFirst_data();
    void setupComesFirst();
};

void TestFreshDemo::setupComesFirst_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("setupFails");
    QTest::addColumn<QByteArray>("calls");
    QTest::addColumn<int>("exitCode");
    for (const char *mode : {"", "groupdesk", "home", "teacher", "sitin", "duopupil", "sitinmini", "previewer",
                             "player", "procserver", "addons"})
        QTest::newRow(*mode ? mode : "no mode: groupdesk") << mode << false << QByteArray("setup\nbuild\n") << 1;
    QTest::newRow("install fails: nothing built") << "home" << true << QByteArray("setup\n") << 1;
    // Exit code 2 tells a refused mode from a failed install or build, which gives 1.
    QTest::newRow("unknown mode: nothing installed") << "lesson" << false << QByteArray() << 2;
}

void TestFreshDemo::setupComesFirst()
{
    QFETCH(QString, mode);
    QFETCH(bool, setupFails);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    QVERIFY(QDir(tree.path()).mkpath("scripts"));
    const QString demo = tree.filePath("scripts/demo");
    QVERIFY(QFile::copy(kTop + "/scripts/demo", demo));
    // The call is recorded before the exit, so a failing install still leaves its line. DEMO_CALLS
    // is expanded when the script runs, from the environment set below.
    QVERIFY(writeScript(tree.filePath("scripts/setup"),
                        QByteArray("echo setup >>\"$DEMO_CALLS\"\nexit ") + (setupFails ? "1" : "0") + "\n"));
    QVERIFY(writeScript(tree.filePath("scripts/build"), "echo build >>\"$DEMO_CALLS\"\nexit 1\n"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DEMO_CALLS", tree.filePath("calls"));
    env.insert("LUMO_BUILD_DIR", tree.filePath("build"));
    // Without DISPLAY an X program started by the demo cannot open on the screen of whoever runs
    // the tests.
    env.remove("DISPLAY");
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // No mode means no argument at all, which a shell script can tell from an empty one.
    run.start("bash", mode.isEmpty() ? QStringList{demo} : QStringList{demo, mode});
    QVERIFY(run.waitForFinished(30000));
    const QByteArray out = run.readAll();
    QFETCH(QByteArray, calls);
    // The calls are compared before the exit code, so a failure here shows the demo's output,
    // error messages included.
    QVERIFY2(fileText(tree.filePath("calls")) == calls, out.constData());
    QTEST(run.exitCode(), "exitCode");
}

QTEST_MAIN(TestFreshDemo)
#include "tst_freshdemo.moc"
