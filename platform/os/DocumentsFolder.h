#pragma once
#include <QString>

// The user's Documents folder and the folders the programs keep below it.
class DocumentsFolder
{
public:
    // Documents location, or the home folder where the system names none.
    static QString path();
    // path() + "/" + relative, created when create is true; empty on failure.
    static QString subFolder(const QString &relative, bool create = true);
};
