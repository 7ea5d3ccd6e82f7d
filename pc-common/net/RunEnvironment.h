#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

class RunEnvironmentFile;

// What a program derives from "Dodud.dll": the address of one selector, the
// environment's name and web-page prefix, the small-group bases and the
// student client's page addresses.
class RunEnvironment
{
public:
    enum Selector { Study = 0, Api = 1 };

    // Reads `file` once. `builtInAddress` stands in for a missing or empty
    // address and for a type that selects neither environment.
    static RunEnvironment read(const RunEnvironmentFile &file, Selector selector, const QString &builtInAddress);

    // Name and web prefix of an address: "pre", "stage", "dev", "stage3"
    // (the first found with its "-"), else the text before the first "-",
    // else "api" ("test-api" for a public test) with "http://". For a stage
    // file the name is always the text before the first "-".
    static void nameOf(const QString &address, bool stageFile, int publicTest, QString *name, QString *webPrefix);

    // The page keys of group V2.4, in the order the pages are published.
    static const QStringList &pageKeys();

    int type = 0;              // EnvironmentType/type
    int publicTest = 0;        // EnvironmentType/isPublic_Test
    bool isStage = false;      // a type-0 file
    QString address;           // of the selector, without scheme
    QString name;
    QString webPrefix;
    QString miniUrl;           // DoviReraz/miniUrl, empty when missing
    QString miniH5;            // DoviReraz/miniH5, empty when missing
    QMap<QString, QString> pages; // page key -> full URL

    // Only exactly 1 makes a public test build (beta channel, test icon).
    bool isPublicTestBuild() const { return publicTest == 1; }
};
