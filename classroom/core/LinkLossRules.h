#pragma once
#include "pc-common/engine/ServerSwitcher.h"

class SocketHandler;

// How the small-group student classroom meets its link's reports: every
// link-up is reported to the quality service, and repeated losses move the
// current server (the lesson record's) along the preferred address list of
// the run-time parameters through ServerSwitcher, announced through the
// engine's autoChangeIpResult. Nothing happens while the student leaves.
// GUI thread only.
class LinkLossRules
{
public:
    explicit LinkLossRules(SocketHandler &engine);

    // Puts the current server last in the preferred address list.
    void prepareList();
    void linkReport(bool up);
    // One move to the next server.
    void switchServer();

private:
    SocketHandler &m_engine;
    ServerSwitcher m_switcher;
};
