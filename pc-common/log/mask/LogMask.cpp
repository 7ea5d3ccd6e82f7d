#include "LogMask.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
constexpr int kMinSecretLength = 6;

QMutex &valuesMutex()
{
    static QMutex m;
    return m;
}
QStringList &secretValues()
{
    static QStringList v;
    return v;
}

// A key that names a secret: tk, or any name ending in token, pwd, password,
// passwd, secret, key, sig, sign or signature (m_token, X-AUTH-TOKEN, MD5Pwd,
// userSig, channelKey ...), then an optional quote, ":" or "=", and the value:
// a quoted text or a run up to the next separator.
const QRegularExpression &secretPair()
{
    // One per thread: the handler masks on whichever thread logs.
    thread_local const QRegularExpression re(
        QStringLiteral("(?<![A-Za-z0-9_-])((?:tk|[A-Za-z0-9_-]*(?:token|pwd|password|passwd|secret|key|sig|sign|signature))"
                       "[\"']?\\s*[:=]\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|'[^']*'|[^&\\s,;}\\]\"'()]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
}

QString LogMask::apply(const QString &text)
{
    QString out;
    const QRegularExpression &re = secretPair();
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    if (!it.hasNext()) {
        out = text;
    } else {
        int last = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString value = m.captured(2);
            out += text.midRef(last, m.capturedStart(2) - last);
            if (value.startsWith(QLatin1Char('"')))
                out += QLatin1String("\"***\"");
            else if (value.startsWith(QLatin1Char('\'')))
                out += QLatin1String("'***'");
            else
                out += QLatin1String("***");
            last = m.capturedEnd(2);
        }
        out += text.midRef(last);
    }

    QMutexLocker lock(&valuesMutex());
    for (const QString &secret : qAsConst(secretValues()))
        out.replace(secret, QLatin1String("***"));
    return out;
}

void LogMask::addSecretValue(const QString &value)
{
    if (value.size() < kMinSecretLength)
        return;
    QMutexLocker lock(&valuesMutex());
    QStringList &values = secretValues();
    if (values.contains(value))
        return;
    // Longest first, so a secret that contains another is masked whole.
    auto at = std::find_if(values.begin(), values.end(), [&](const QString &v) { return v.size() < value.size(); });
    values.insert(at, value);
}

void LogMask::clearSecretValues()
{
    QMutexLocker lock(&valuesMutex());
    secretValues().clear();
}
