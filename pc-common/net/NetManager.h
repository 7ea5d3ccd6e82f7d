#pragma once

class QNetworkAccessManager;

// The network access manager of the calling thread, made on first use and
// shared by every request made on that thread. The application thread's
// belongs to the application object; any other thread's is deleted when
// that thread ends. Replies are used on the thread that made them.
class NetManager
{
public:
    static QNetworkAccessManager *forThisThread();
};
