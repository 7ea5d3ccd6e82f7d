#pragma once
#include <QString>

// The run environment file "Dodud.dll" as every program reads it: which
// environment is selected, its base addresses and collection hosts, and the
// environment's name derived from an address.
class RunEnvironmentFile
{
public:
    // Empty path: "Dodud.dll" beside the program.
    explicit RunEnvironmentFile(const QString &path = QString());

    QString path() const;
    // EnvironmentType/type; 0 when the file or the key is missing.
    int type() const;
    bool isFormal() const { return type() == 1; }
    // "Group/key" as text, empty when missing.
    QString text(const QString &key) const;

    // The programs' base address in `group`: "<group>/formal" for type 1,
    // "<group>/stage" for type 0, empty for any other type.
    QString selectedBase(const QString &group) const;

    // "https://" + the host of the selected environment + path.
    QString endpoint(const QString &formalHost, const QString &testHost, const QString &urlPath) const;

    // The environment a base address names: "pre", "stage", "dev", "stage2",
    // "stage3" (first found wins, in that order), else the text before the
    // first "-", else "api".
    static QString environmentTypeOf(const QString &base);
    // The same as a number: 3 "pre", 2 "stage", 4 "dev", 1 any other.
    static int environmentNumberOf(const QString &base);

private:
    QString m_path;
};
