// How the sources include each other: a header of another folder by its path
// from the root, never by "../" and never by a bare name that the include
// path would resolve by the order of its folders (six folders have a
// TrailBoard.h). Checked on the tree, so a new include that breaks the rule
// fails here, not as a wrong class found at some later build.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kTop = QDir::cleanPath(QStringLiteral(LUMO_FIXTURES_DIR "/../.."));

struct Include
{
    QString file; // from the root
    int line = 0;
    QString name;
};

bool isProduct(const QString &rel)
{
    return !rel.startsWith(QLatin1String("tests/")) && !rel.startsWith(QLatin1String("bench/"));
}

// Every quoted include of the tree's own sources (build folders left out).
QList<Include> quotedIncludes()
{
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QList<Include> out;
    QDirIterator it(kTop, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(kTop).relativeFilePath(it.next());
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1Char('.')))
            continue;
        QFile f(it.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch())
                out.append({rel, line, m.captured(1)});
        }
    }
    return out;
}

// Headers made while building (moc, protocol buffers), and the plug-in
// interface folders whose headers are included by name, as their hosts do.
bool outsideTheRule(const Include &inc)
{
    const QString name = inc.name;
    if (name.startsWith(QLatin1String("moc_")) || name.endsWith(QLatin1String(".moc"))
        || name.endsWith(QLatin1String(".pb.h")))
        return true;
    for (const char *sdk : {"platform/teacher/include/", "addons/include/"}) {
        // A shipped header finds its neighbours where it is shipped.
        if (inc.file.startsWith(QLatin1String(sdk)) || QFileInfo::exists(kTop + QLatin1Char('/') + QLatin1String(sdk) + name))
            return true;
    }
    return false;
}
} // namespace

class TestIncludes : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
};

void TestIncludes::rule_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("no \"../\" anywhere") << 0;
    QTest::newRow("a bare name is a file of the same folder") << 1;
    QTest::newRow("a path starts at the root or the own folder") << 2;
}

void TestIncludes::rule()
{
    QFETCH(int, which);
    const QList<Include> includes = quotedIncludes();
    QVERIFY2(includes.size() > 1000, "the tree's sources were not found");
    QStringList wrong;
    for (const Include &inc : includes) {
        const QString where = QStringLiteral("%1:%2: \"%3\"").arg(inc.file).arg(inc.line).arg(inc.name);
        const QString folder = QFileInfo(kTop + QLatin1Char('/') + inc.file).path();
        const bool dotted = inc.name.startsWith(QLatin1String("../")) || inc.name.startsWith(QLatin1String("./"));
        if (which == 0) {
            if (dotted)
                wrong << where;
        } else if (which == 1) {
            // The tests may find what they test by its name.
            if (!isProduct(inc.file) || inc.name.contains(QLatin1Char('/')) || outsideTheRule(inc))
                continue;
            if (!QFileInfo::exists(folder + QLatin1Char('/') + inc.name))
                wrong << where;
        } else if (inc.name.contains(QLatin1Char('/')) && !dotted && !outsideTheRule(inc)) {
            // Below the own folder, or from the root: never found through another folder.
            if (!QFileInfo::exists(kTop + QLatin1Char('/') + inc.name)
                && !QFileInfo::exists(folder + QLatin1Char('/') + inc.name))
                wrong << where;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestIncludes)
#include "tst_includes.moc"
