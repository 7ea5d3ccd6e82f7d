#pragma once
#include <QString>

// The reporters' view of the run environment file "Dodud.dll": which
// environment is selected and which collection host serves it.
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

private:
    QString m_path;
};
