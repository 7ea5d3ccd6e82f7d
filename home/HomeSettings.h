#pragma once
#include <QString>

// The home application's settings in lumo.ini (group "Home"): display texts
// of the build and the production hosts the environment switch writes.
class HomeSettings
{
public:
    enum Host { ApiHost, StudyHost, MiniHost, WebHost };

    // Title of every native message box.
    static QString productDisplayName();
    // First words of the main window's title.
    static QString windowTitlePrefix();
    static QString productionHost(Host host);
};
