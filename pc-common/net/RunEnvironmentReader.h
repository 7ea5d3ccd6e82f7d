#pragma once
#include <QPair>
#include <QString>
#include <QVector>

// One reading of the run environment file for one selector, as the programs
// that publish the platform's web pages take it: the base address, the
// environment's name and web prefix, the small-group bases and the page
// addresses. Shared by the teacher classroom and the home application.
class RunEnvironmentReader
{
public:
    enum Selector { StudyBase = 0, ApiBase = 1 };

    struct Reading
    {
        bool fileFound = false;
        int type = 0;             // EnvironmentType/type, 0 when missing
        int publicTest = 0;       // EnvironmentType/isPublic_Test
        QString base;             // host and path, no scheme; the default where none is selected
        QString name;             // "api", "test-api", "pre", "stage", "dev", "stage3" or the text before "-"
        QString prefix;           // "http://", "http://pre-" ...
        QString miniUrl;
        QString miniH5;
        QVector<QPair<QString, QString>> pages; // page key -> address, in key order of pageKeys()
        QString page(const QString &key) const;
    };

    // The nine page keys of group V2.4.
    static QStringList pageKeys();
    // Reads `path`; a missing file gives fileFound false and nothing else.
    static Reading read(const QString &path, int selector, const QString &defaultBase);
    // Name and prefix an address names (no type-0 rule): first of "pre-",
    // "stage-", "dev-", "stage3-" found, else the text before the first "-",
    // else "api" ("test-api" in public test) with "http://".
    static void nameAndPrefix(const QString &base, int publicTest, QString *name, QString *prefix);
};
