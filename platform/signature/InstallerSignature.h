#pragma once
#include <QByteArray>
#include <QString>

// The check a downloaded installer passes before it may run: the file is a
// CMS (PKCS#7) signed-data object, DER, holding the installer; its signature
// must verify against the given certificate authority and the signer's
// certificate must name the expected publisher as its common name.
class InstallerSignature
{
public:
    struct Result {
        bool valid = false;
        QByteArray content;  // the installer, when valid
        QString signer;      // common name of the signer, when the signature verified
        QString error;       // why not, for the log
    };

    // authorityPemPath: the trusted authority certificate(s), PEM.
    static Result verify(const QByteArray &signedData, const QString &authorityPemPath,
                         const QString &expectedPublisher);
};
