// The image formats and QML modules the programs use, each checked on this
// machine: a failure names the Debian package that scripts/packages.txt must
// list, so that a fresh machine's missing package is named, not guessed.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
const QString kTop = QStringLiteral(LUMO_FIXTURES_DIR "/../..");

// The Debian package of each QML module the programs may import.
const QMap<QString, QString> &modulePackages()
{
    // A key is the module's name, or name@major where the major versions come in different
    // packages. QtQuick.Controls needs this: 1 and 2 are separate packages. The map is built once,
    // at the first call.
    static const QMap<QString, QString> packages{
        {"QtQml", "qml-module-qtqml"},
        {"QtQml.Models", "qml-module-qtqml-models2"},
        {"QtQuick", "qml-module-qtquick2"},
        {"QtQuick.Window", "qml-module-qtquick-window2"},
        {"QtQuick.Controls@1", "qml-module-qtquick-controls"},
        {"QtQuick.Controls@2", "qml-module-qtquick-controls2"},
        {"QtQuick.Dialogs", "qml-module-qtquick-dialogs"},
        {"QtQuick.Layouts", "qml-module-qtquick-layouts"},
        {"QtGraphicalEffects", "qml-module-qtgraphicaleffects"},
        {"QtMultimedia", "qml-module-qtmultimedia"},
        {"QtWebEngine", "qml-module-qtwebengine"},
        {"QtWebChannel", "qml-module-qtwebchannel"},
        {"QtTest", "qml-module-qttest"},
    };
    return packages;
}

QStringList listedPackages()
{
    QFile f(kTop + QStringLiteral("/scripts/packages.txt"));
    QStringList out;
    // An unreadable list counts as an empty one, so each check for a package in it fails.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Trimming comes first, so an indented # still starts a comment and a line of blanks is
        // dropped. The rest of the line is the name: a remark behind a package would become part
        // of it and no longer match.
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            out.append(name);
    }
    return out;
}
} // namespace

class TestPackages : public QObject
{
    Q_OBJECT
private slots:
    void imageFormats_data();
    void imageFormats();
    void qmlModules_data();
    void qmlModules();
};

void TestPackages::imageFormats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("package");
    // True asks that scripts/packages.txt names the package too. With false the package serves
    // just as the hint in the failure message.
    QTest::addColumn<bool>("listed");
    // One image of each format the programs show; svg is a plug-in of its own.
    QTest::newRow("svg") << "classroom/qml/images/evaluation/satisfied.svg" << "libqt5svg5" << true;
    QTest::newRow("png") << "classroom/qml/doviRerazImage/xb_laoshu_xiao.png" << "libqt5gui5" << false;
    QTest::newRow("jpeg") << "classroom/qml/images/icon_nowifi.jpg" << "libqt5gui5" << false;
    QTest::newRow("gif") << "classroom/qml/doviRerazImage/waitmouse.gif" << "libqt5gui5" << false;
}

void TestPackages::imageFormats()
{
    QFETCH(QString, file);
    QFETCH(QString, package);
    QFETCH(bool, listed);
    const QString path = kTop + QLatin1Char('/') + file;
    // Checked on its own, so that a moved or renamed picture is not reported as a missing package.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QImageReader reader(path);
    // Decoding the whole picture needs the working plug-in, which a look at the file's name or a
    // list of formats would not prove.
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("%1 cannot be read (%2): install the Debian package %3")
                                             .arg(file, reader.errorString(), package)));
    if (listed)
        QVERIFY2(listedPackages().contains(package),
                 qPrintable(QStringLiteral("scripts/packages.txt does not list %1").arg(package)));
}

void TestPackages::qmlModules_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("firstUser");
    // Every module a QML file of the programs imports, at the highest version asked.
    const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+(Qt[A-Za-z.]*)\\s+(\\d+)\\.(\\d+)"),
                                        QRegularExpression::MultilineOption);
    // The major version is part of the key, so 1.x and 2.x of a module get a row each. Minors are
    // kept as numbers: of QtQuick 2.5 and 2.12 the second wins, though as text "5" sorts after
    // "12".
    QMap<QString, QPair<int, QString>> highest; // "module@major" -> minor, file
    for (const QString &room : {QStringLiteral("classroom"), QStringLiteral("procserver")}) {
        QDirIterator it(kTop + QLatin1Char('/') + room, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // With the multiline option ^ matches at each line's start, so one pass finds the
            // imports of the whole file. A line that starts with // does not match.
            auto m = importLine.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext()) {
                const QRegularExpressionMatch one = m.next();
                const QString key = one.captured(1) + QLatin1Char('@') + one.captured(2);
                const int minor = one.captured(3).toInt();
                // Strictly less keeps the first file found at the highest minor; a later file with
                // the same version does not replace it.
                if (!highest.contains(key) || highest.value(key).first < minor)
                    highest.insert(key, qMakePair(minor, QDir(kTop).relativeFilePath(path)));
            }
        }
    }
    // Without this, a moved QML folder would leave no modules to check.
    QVERIFY(!highest.isEmpty());
    for (auto it = highest.constBegin(); it != highest.constEnd(); ++it) {
        // Takes the key apart again: QtQuick@2 with minor 12 becomes the module QtQuick and the
        // version 2.12.
        const QString module = it.key().section(QLatin1Char('@'), 0, 0);
        const QString version = it.key().section(QLatin1Char('@'), 1) + QLatin1Char('.') + QString::number(it.value().first);
        QTest::newRow(qPrintable(module + QLatin1Char(' ') + version)) << module << version << it.value().second;
    }
}

void TestPackages::qmlModules()
{
    QFETCH(QString, module);
    QFETCH(QString, version);
    QFETCH(QString, firstUser);
    const QString major = version.section(QLatin1Char('.'), 0, 0);
    // The key with the major version is tried first, then the plain name. QtQuick.Controls 2.5 is
    // found as QtQuick.Controls@2, while QtQuick 2.12 has no QtQuick@2 and falls back to QtQuick.
    // A module found neither way gives an empty text and fails below.
    const QString package = modulePackages().value(module + QLatin1Char('@') + major, modulePackages().value(module));
    QVERIFY2(!package.isEmpty(), qPrintable(QStringLiteral("no Debian package known for the QML module %1 (imported by %2): "
                                                           "add it to this test and to scripts/packages.txt")
                                                .arg(module, firstUser)));
    // The engine is declared before the component and the object, so it is destroyed after them.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // QtObject comes from QtQml, which is imported separately because the module under test need
    // not offer a type that can be created here.
    component.setData(QStringLiteral("import QtQml 2.0\nimport %1 %2\nQtObject {}\n").arg(module, version).toUtf8(), QUrl());
    // The result is null when the import cannot be resolved, and errorString() then gives the
    // reason. Otherwise the caller owns the object, hence the scoped pointer.
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(QStringLiteral("QML module %1 %2 (imported by %3) is missing: install the Debian package %4 (%5)")
                                     .arg(module, version, firstUser, package, component.errorString().trimmed())));
    // The module works on this machine by now; this catches a package that is installed here but
    // would be missing on a fresh one.
    QVERIFY2(listedPackages().contains(package),
                 qPrintable(QStringLiteral("scripts/packages.txt does not list %1").arg(package)));
}

QTEST_MAIN(TestPackages)
#include "tst_packages.moc"
