/*
 * Reads an environment file into a plain Reading that no longer depends on the file. read() picks
 * the base address by selector and type, has nameAndPrefix() derive the name and web prefix from
 * it, and then puts that prefix before the page values. The steps depend on this order: the name
 * comes from the base as read, before an empty one is replaced by the default.
 */
#include "RunEnvironmentReader.h"

#include "platform/os/WholeFile.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <memory>

// An unknown key gives a null text, as does any key of a Reading whose file was not found, since
// its page list is empty.
QString RunEnvironmentReader::Reading::page(const QString &key) const
{
    for (const auto &p : pages) {
        if (p.first == key)
            return p.second;
    }
    return QString();
}

QStringList RunEnvironmentReader::pageKeys()
{
    return {QStringLiteral("stu_ForgetPassword"), QStringLiteral("stu_SignUp"),    QStringLiteral("stu_LiveLesson"),
            QStringLiteral("stu_MyLive"),         QStringLiteral("stu_SqReport"),  QStringLiteral("stu_Plan"),
            QStringLiteral("stu_ClassroomReport"), QStringLiteral("stu_doviRerazOrderList"),
            QStringLiteral("stu_doviRerazMiniHome")};
}

void RunEnvironmentReader::nameAndPrefix(const QString &base, int publicTest, QString *name, QString *prefix)
{
    *name = publicTest != 0 ? QStringLiteral("test-api") : QStringLiteral("api");
    *prefix = QStringLiteral("http://");
    static const char *const known[] = {"pre", "stage", "dev", "stage3"};
    for (const char *k : known) {
        const QString marker = QLatin1String(k) + QLatin1Char('-');
        if (base.contains(marker)) {
            *name = QLatin1String(k);
            *prefix = QStringLiteral("http://") + marker;
            return;
        }
    }
    const QStringList pieces = base.split(QLatin1Char('-'));
    if (pieces.size() >= 2) {
        *name = pieces.first();
        *prefix = QStringLiteral("http://") + pieces.first() + QLatin1Char('-');
    }
}

RunEnvironmentReader::Reading RunEnvironmentReader::read(const QString &path, int selector, const QString &defaultBase)
{
    Reading r;
    // Here the base stays empty too; defaultBase is applied only to a file that exists.
    if (!QFile::exists(path))
        return r;
    r.fileFound = true;
    // A file larger than settings can be reads as one without values.
    std::unique_ptr<QSettings> file;
    if (WholeFile::withinCap(path, WholeFile::kSettingsCap, "RunEnvironmentReader::read")) {
        file = std::make_unique<QSettings>(path, QSettings::IniFormat);
        file->setIniCodec("UTF-8");
    }
    // Without a settings object each lookup yields its default, so the type becomes 0 and the
    // texts come out empty.
    const auto value = [&file](const QString &key, const QVariant &defaultValue = QVariant()) {
        return file ? file->value(key, defaultValue) : defaultValue;
    };
    r.type = value(QStringLiteral("EnvironmentType/type"), 0).toInt();
    r.publicTest = value(QStringLiteral("EnvironmentType/isPublic_Test"), 0).toInt();

    r.base = defaultBase;
    const QString group = selector == StudyBase ? QStringLiteral("Study") : QStringLiteral("V2.4");
    // Any other type or selector keeps defaultBase. A missing key makes the base empty until the
    // end of the function.
    if ((selector == StudyBase || selector == ApiBase) && (r.type == 0 || r.type == 1))
        r.base = value(group + (r.type == 1 ? QStringLiteral("/formal") : QStringLiteral("/stage"))).toString();

    r.miniUrl = value(QStringLiteral("DoviReraz/miniUrl")).toString();
    r.miniH5 = value(QStringLiteral("DoviReraz/miniH5")).toString();

    nameAndPrefix(r.base, r.publicTest, &r.name, &r.prefix);
    // This overrides a "test-api" name as well, but leaves the prefix alone. A base without a dash
    // becomes the name as a whole.
    if (r.type == 0)
        r.name = r.base.section(QLatin1Char('-'), 0, 0);

    // The report pages of a public test build live on the test hosts.
    static const QStringList testPages{QStringLiteral("stu_SqReport"), QStringLiteral("stu_Plan"),
                                       QStringLiteral("stu_ClassroomReport")};
    for (const QString &key : pageKeys()) {
        const QString prefix = (r.publicTest != 0 && testPages.contains(key)) ? QStringLiteral("http://test-") : r.prefix;
        r.pages.append(qMakePair(key, prefix + value(QStringLiteral("V2.4/") + key).toString()));
    }
    if (r.base.isEmpty())
        r.base = defaultBase;
    return r;
}
