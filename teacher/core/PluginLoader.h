#pragma once
#include <QString>

class QObject;

// The one way the teacher classroom binds its run-time plug-ins (message
// socket, whiteboard, audio/video): the file name is checked, the file
// loaded, and its instance asked for the interface by id. Every failure is
// logged and leaves the caller unbound; nothing is shown to the user.
class PluginLoader
{
public:
    struct Bound
    {
        QObject *instance = nullptr;
        void *interface = nullptr; // the instance as the interface asked for
    };

    // path must end with fileName (case ignored: the plug-ins' Linux names).
    static Bound bind(const QString &path, const QString &fileName, const char *interfaceId);
    // The root instance of the plug-in file, or null.
    static QObject *loadPlugin(const QString &path);
    static bool hasFileName(const QString &path, const QString &fileName);
    static void releasePlugin(QObject *instance);
};
