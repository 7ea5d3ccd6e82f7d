#pragma once

class QUrl;

// Whether a redirect is followed, and with the request's credentials or
// without them. A token handed to a host nobody checked is a leak; storage
// hosts that downloads are redirected to need none.
class RedirectRule
{
public:
    enum Step {
        Refuse,              // not followed: invalid target, or https to plain http
        FollowWithCredentials, // same scheme, host and port
        FollowWithout        // elsewhere: credential headers are left out
    };

    // `to` is taken as resolved against `from`.
    static Step step(const QUrl &from, const QUrl &to);
    static bool sameOrigin(const QUrl &a, const QUrl &b);
};
