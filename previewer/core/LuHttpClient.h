#pragma once
#include "pc-common/net/ProgramHttpClient.h"

namespace previewer {

// The previewer's process-wide HTTP client: the platform bases from the
// environment file beside the program, and the blocking multipart POST.
// No GET and no token header: the token travels as a signed parameter.
// GUI thread only.
class LuHttpClient : public ProgramHttpClient<LuHttpClient>
{
    Q_OBJECT
public:
    explicit LuHttpClient(QObject *parent = nullptr);

    static RunBaseCache::Program runBaseProgram();
};

} // namespace previewer
