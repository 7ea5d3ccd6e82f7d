#pragma once
#include <QByteArray>
#include <QString>

// Files only this user may read (launch files, remembered logins, keys):
// written whole with mode 0600 through a temporary file and a rename, so a
// reader finds the old content or the new one, never a part.
class PrivateFile
{
public:
    // False when anything failed; the old file then stays as it was.
    static bool write(const QString &path, const QByteArray &content);
    // Creates `folder` with its parents; the folder itself gets mode 0700.
    static bool makeFolder(const QString &folder);
};
