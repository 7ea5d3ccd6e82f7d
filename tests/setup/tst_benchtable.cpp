// scripts/bench's table: which figures it marks short of their goal, and the
// programs it finds. It runs from a copy beside a stand-in build script whose
// target list names the built bench programs, which are shell scripts
// printing RATIO lines.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The fixtures path comes from the build as a string literal; two folders up from it lies the tree
// with the real scripts/bench.
const QString kTop = QStringLiteral(LUMO_FIXTURES_DIR "/../..");

bool writeFile(const QString &path, const QByteArray &body, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(body) < 0)
        return false;
    // Closing flushes the text and ends the write access, since Linux refuses to execute a file
    // that is still open for writing. The permissions set next replace the old mode, so group and
    // others get none.
    f.close();
    return !executable || f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A tree with scripts/bench, bench/<name>.cpp for every source and a built
// program for each entry of `built` (name, its shell body).
class BenchTree
{
public:
    BenchTree(const QStringList &sources, const QList<QPair<QString, QByteArray>> &built)
    {
        QDir top(m_dir.path());
        // The chain follows the order the steps need: QFile::copy creates no folders, so scripts
        // must exist before the copy. After a failure the later steps are skipped and m_ok stays
        // false.
        m_ok = m_dir.isValid() && top.mkpath("scripts") && top.mkpath("bench") && top.mkpath("build/bin")
            && QFile::copy(kTop + "/scripts/bench", m_dir.filePath("scripts/bench"));
        QByteArray targets;
        for (const auto &program : built) {
            // The doubled backslash puts a literal \n into the script, which its printf turns into
            // a line break. Each program also gets an _autogen target, which must not end up among
            // the programs that are built.
            targets += program.first.toUtf8() + ": phony\\n" + program.first.toUtf8() + "_autogen: phony\\n";
            m_ok = m_ok && writeFile(m_dir.filePath("build/bin/" + program.first), "#!/usr/bin/env bash\n" + program.second, true);
        }
        for (const QString &s : sources) {
            // A source with yardstick in its name gets no benchmark include, which sets it apart
            // from the sources that must have a row.
            const QByteArray body = s.contains("yardstick") ? "int main() {}\n" : "#include <benchmark/benchmark.h>\n";
            m_ok = m_ok && writeFile(m_dir.filePath("bench/" + s + ".cpp"), body);
        }
        m_ok = m_ok
            && writeFile(m_dir.filePath("scripts/build"),
                         "#!/usr/bin/env bash\necho \"$*\" >>'" + m_dir.filePath("builds").toUtf8() + "'\n"
                             "[ \"$2\" = help ] && printf '" + targets + "'\nexit 0\n",
                         true);
    }
    bool ok() const { return m_ok; }
    QString builds() const
    {
        // Before the first call of the build script this file does not exist, which reads as an
        // empty text.
        QFile f(m_dir.filePath("builds"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The table's rows, and the exit code in *code.
    QStringList run(int *code)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMO_BUILD_DIR", m_dir.filePath("build"));
        p.setProcessEnvironment(env);
        p.start("bash", {m_dir.filePath("scripts/bench")});
        // On a timeout *code keeps the caller's value, so the tests start it at -1 and their
        // comparison with 0 fails.
        if (!p.waitForFinished(30000))
            return {};
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Gives the first row that contains the text. A null string stands for no such row; it does not
// start with SHORT.
QString rowOf(const QStringList &rows, const QString &text)
{
    for (const QString &r : rows)
        if (r.contains(text))
            return r;
    return QString();
}
} // namespace

class TestBenchTable : public QObject
{
    Q_OBJECT
private slots:
    void shortOfGoal_data();
    void shortOfGoal();
    void everyProgramHasARow();
};

void TestBenchTable::shortOfGoal_data()
{
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<bool>("marked");
    QTest::newRow("within <=") << "2.98" << "<= 3" << false;
    // A limit with = is still met at equality: 3.00 against <= 3 stays unmarked, while 0.50
    // against < 0.5 is marked.
    QTest::newRow("at the <= limit") << "3.00" << "<= 3" << false;
    QTest::newRow("over <=") << "5.67" << "<= 3" << true;
    QTest::newRow("at the < limit, words after") << "0.50" << "< 0.5 ms, constant" << true;
    QTest::newRow("under <, words after") << "0.14" << "< 0.5 ms, constant" << false;
    QTest::newRow("under >=") << "0.90" << ">= 1" << true;
    QTest::newRow("over >") << "1.10" << "> 1" << false;
    QTest::newRow("limit beside words") << "1.30" << "<= 1.25 (near 1)" << true;
    // Compared as texts, 12.00 would sort before 3 and pass; as numbers 12 is over 3, so the row
    // must be marked.
    QTest::newRow("tens against units") << "12.00" << "<= 3" << true;
    QTest::newRow("reported") << "9.00" << "reported" << false;
    QTest::newRow("no goal") << "5.76" << "-" << false;
    // A missing measurement is marked whatever the goal says, even where a measured figure would
    // just be reported.
    QTest::newRow("not measured") << "not measured" << "<= 2" << true;
    QTest::newRow("not measured, reported only") << "not measured" << "reported" << true;
}

void TestBenchTable::shortOfGoal()
{
    QFETCH(QString, measured);
    QFETCH(QString, goal);
    // The line is quoted for the shell, because the < and > of the goals and the | between the
    // fields would otherwise be taken as redirections and pipes.
    BenchTree tree({"bench_a"}, {{"bench_a", "echo 'RATIO the figure | " + measured.toUtf8() + " | the reference | "
                                                 + goal.toUtf8() + "'\n"}});
    QVERIFY(tree.ok());
    int code = -1;
    const QStringList rows = tree.run(&code);
    QCOMPARE(code, 0);
    const QString row = rowOf(rows, "the figure");
    QVERIFY2(row.contains(measured) && row.contains(goal), qPrintable(rows.join('\n')));
    QFETCH(bool, marked);
    QCOMPARE(row.startsWith("SHORT"), marked);
}

void TestBenchTable::everyProgramHasARow()
{
    // Four sources but two built programs: one prints a figure and then exits with 3, one prints
    // no RATIO line. bench_elsewhere is missing from the target list, and bench_yardstick is no
    // benchmark.
    BenchTree tree({"bench_fails", "bench_silent", "bench_elsewhere", "bench_yardstick"},
                   {{"bench_fails", "echo 'RATIO before the end | 1.00 | r | <= 2'\nexit 3\n"},
                    {"bench_silent", "echo 'a counter=4'\n"}});
    QVERIFY(tree.ok());
    int code = -1;
    const QStringList rows = tree.run(&code);
    QCOMPARE(code, 0);
    const QString all = rows.join('\n');
    QVERIFY2(!rowOf(rows, "before the end").startsWith("SHORT"), qPrintable(all));
    QVERIFY2(rowOf(rows, "failed (3)").startsWith("SHORT"), qPrintable(all));
    QVERIFY2(rowOf(rows, "silent").contains("none printed") && rowOf(rows, "silent").startsWith("SHORT"), qPrintable(all));
    // A program this build leaves out is listed, not counted against its goal.
    QVERIFY2(rowOf(rows, "elsewhere").contains("not in this build") && !rowOf(rows, "elsewhere").startsWith("SHORT"),
             qPrintable(all));
    QVERIFY2(rowOf(rows, "yardstick").isEmpty(), qPrintable(all));
    // The two are the failed (3) row and the silent program's row. The figure 1.00 is within <= 2,
    // and the program outside this build does not count.
    QVERIFY2(rowOf(rows, "figures,").contains("2 short"), qPrintable(all));
    // The exact text also fixes the number and order of the calls: one for the target list, then a
    // single one that builds both programs together, without their _autogen targets.
    QCOMPARE(tree.builds(), QStringLiteral("--target help\n--target bench_fails bench_silent\n"));
}

QTEST_MAIN(TestBenchTable)
#include "tst_benchtable.moc"
