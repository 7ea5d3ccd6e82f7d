#pragma once
#include "PlatformHttpClient.h"
#include "RunBaseCache.h"

// A program's process-wide platform client and its run environment, reached
// through statics. `Client` gives `static RunBaseCache::Program
// runBaseProgram()` and may give `void made()`, called once its instance
// has its API base.
template <class Client>
class ProgramHttpClient : public PlatformHttpClient
{
public:
    // The first call resolves the V2.4 base; a missing environment file ends
    // the program with exit status 1.
    static Client *getInstance()
    {
        static Client *instance = nullptr;
        if (!instance) {
            instance = new Client;
            instance->m_baseUrl = getRunUrl(1);
            instance->made();
        }
        return instance;
    }

    // 0: the "Study" base, 1: the "V2.4" base (host and path, no scheme).
    static QString getRunUrl(int selector) { return bases().get(selector); }

    // Tests: another environment file (empty: beside the program); the caches forgotten.
    static void setEnvironmentFilePath(const QString &path) { bases().setFilePath(path); }
    static QString environmentFilePath() { return bases().filePath(); }
    static void clearRunUrlCache() { bases().clear(); }

protected:
    using PlatformHttpClient::PlatformHttpClient;
    void made() {}

private:
    static RunBaseCache &bases()
    {
        static RunBaseCache cache(Client::runBaseProgram());
        return cache;
    }
};
