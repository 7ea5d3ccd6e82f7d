/*
 * Turns the environment file into one RunEnvironment value. read() picks the address for the
 * selector, falls back to the built-in one, has nameOf() derive a name and web prefix from it, and
 * then builds the page addresses with that prefix.
 */
#include "RunEnvironment.h"

#include "RunEnvironmentFile.h"

#include <QStringList>

const QStringList &RunEnvironment::pageKeys()
{
    static const QStringList keys{
        QStringLiteral("stu_ForgetPassword"), QStringLiteral("stu_SignUp"),   QStringLiteral("stu_LiveLesson"),
        QStringLiteral("stu_MyLive"),         QStringLiteral("stu_SqReport"), QStringLiteral("stu_Plan"),
        QStringLiteral("stu_ClassroomReport"), QStringLiteral("stu_doviRerazOrderList"),
        QStringLiteral("stu_doviRerazMiniHome")};
    return keys;
}

// Looks for a known marker anywhere in the address, then for any text before the first dash, then
// falls back on the public test flag. "qa-api" gives the name "qa"; an address without a dash
// gives "test-api" or "api".
void RunEnvironment::nameOf(const QString &address, bool stageFile, int publicTest, QString *name, QString *webPrefix)
{
    static const char *const known[] = {"pre", "stage", "dev", "stage3"};
    QString n;
    QString prefix;
    for (const char *k : known) {
        // The dash is part of the marker, so "stage3-api" does not match "stage".
        const QString marker = QLatin1String(k) + QLatin1Char('-');
        if (address.contains(marker)) {
            n = QLatin1String(k);
            prefix = QStringLiteral("http://") + marker;
            break;
        }
    }
    const int dash = address.indexOf(QLatin1Char('-'));
    if (n.isEmpty()) {
        if (dash >= 0) {
            n = address.left(dash);
            prefix = QStringLiteral("http://") + n + QLatin1Char('-');
        } else {
            n = publicTest != 0 ? QStringLiteral("test-api") : QStringLiteral("api");
            prefix = QStringLiteral("http://");
        }
    }
    // Changes the name but not the prefix: for "my-pre-x" a stage file gives the name "my" while
    // the prefix keeps "pre-".
    if (stageFile && dash >= 0)
        n = address.left(dash);
    *name = n;
    *webPrefix = prefix;
}

RunEnvironment RunEnvironment::read(const RunEnvironmentFile &file, Selector selector, const QString &builtInAddress)
{
    RunEnvironment env;
    env.type = file.type();
    // Text that is no number converts to 0, which means no public test.
    env.publicTest = file.text(QStringLiteral("EnvironmentType/isPublic_Test")).toInt();
    env.isStage = env.type == 0;
    const QString group = selector == Api ? QStringLiteral("V2.4") : QStringLiteral("Study");
    env.address = file.selectedBase(group);
    if (env.address.isEmpty())
        env.address = builtInAddress;
    nameOf(env.address, env.isStage, env.publicTest, &env.name, &env.webPrefix);
    env.miniUrl = file.text(QStringLiteral("DoviReraz/miniUrl"));
    env.miniH5 = file.text(QStringLiteral("DoviReraz/miniH5"));

    static const QStringList testPages{QStringLiteral("stu_SqReport"), QStringLiteral("stu_Plan"),
                                       QStringLiteral("stu_ClassroomReport")};
    for (const QString &key : pageKeys()) {
        // In a public test the three report and plan pages take the test prefix in place of the
        // one from the address. Page paths come from the V2.4 group whichever selector was asked
        // for.
        const QString prefix = env.publicTest != 0 && testPages.contains(key) ? QStringLiteral("http://test-") : env.webPrefix;
        env.pages.insert(key, prefix + file.text(QStringLiteral("V2.4/") + key));
    }
    return env;
}
