/*
 * Decides from two URLs whether a redirect is followed and whether credentials go along.
 */
#include "RedirectRule.h"

#include <QUrl>

namespace {
// Fills in the scheme's default, so https without a port equals https with 443.
int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}
bool isHttp(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
}

bool RedirectRule::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

RedirectRule::Step RedirectRule::step(const QUrl &from, const QUrl &to)
{
    const QUrl target = from.resolved(to);
    if (to.isEmpty() || !target.isValid() || target.host().isEmpty() || !isHttp(target.scheme().toLower()))
        return Refuse;
    // The way up from http to https passes this test but changes the origin, so it is followed
    // without credentials.
    if (from.scheme().toLower() == QLatin1String("https") && target.scheme().toLower() != QLatin1String("https"))
        return Refuse;
    return sameOrigin(from, target) ? FollowWithCredentials : FollowWithout;
}
