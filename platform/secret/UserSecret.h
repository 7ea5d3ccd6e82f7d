#pragma once
#include <QByteArray>
#include <QString>

// Protects a short secret (a remembered password) for the current user
// only: AES-256-GCM with a random key kept in a key file that only this user
// can read. A stored text is the version marker and Base64 of nonce,
// cipher text and tag; a text without the marker is a clear value written
// by an older version and is handed back as it is.
class UserSecret
{
public:
    static constexpr const char *kMarker = "lumo-s1:";

    // <config location>/lumo/user.key; tests point it elsewhere (empty restores).
    static QString keyFilePath();
    static void setKeyFilePath(const QString &path);

    // Empty when the key cannot be made or read.
    static QString protect(const QString &clear);
    // The clear text. A damaged text, or a missing or damaged key, gives an
    // empty text and *ok false.
    static QString unprotect(const QString &stored, bool *ok = nullptr);
    static bool isProtected(const QString &stored);

private:
    static QByteArray readKey();
    static QByteArray readOrMakeKey();
};
