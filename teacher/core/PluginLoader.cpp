/*
 * Turns a plug-in file into a checked interface pointer. bind runs the steps in order, name check,
 * load, interface query, and stops at the first that fails, deleting an instance that lacks the
 * interface. Both fields of the result are set or both are null.
 */
#include "PluginLoader.h"

#include <QDebug>
#include <QFile>
#include <QObject>
#include <QPluginLoader>

// Compares only the end of the path, so any folder may come before the name.
bool PluginLoader::hasFileName(const QString &path, const QString &fileName)
{
    return path.endsWith(fileName, Qt::CaseInsensitive);
}

QObject *PluginLoader::loadPlugin(const QString &path)
{
    if (!QFile::exists(path)) {
        qWarning().noquote() << path << "file is not file";
        return nullptr;
    }
    // The loader may go: the library stays loaded while its instance lives.
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    if (!instance)
        qCritical().noquote() << path << "failed to load plugin" << loader.errorString();
    return instance;
}

void PluginLoader::releasePlugin(QObject *instance)
{
    if (!instance) {
        qDebug() << "plugin is failed!";
        return;
    }
    delete instance;
}

PluginLoader::Bound PluginLoader::bind(const QString &path, const QString &fileName, const char *interfaceId)
{
    Bound bound;
    if (!hasFileName(path, fileName)) {
        qWarning().noquote() << "plugin is invalid, pluginPathName is" << path;
        return bound;
    }
    QObject *instance = loadPlugin(path);
    if (!instance) {
        qCritical().noquote() << "load plugin is failed, pluginPathName is" << path;
        return bound;
    }
    void *interface = instance->qt_metacast(interfaceId);
    if (!interface) {
        qWarning().noquote() << "qobject_cast is failed, pluginPathName is" << path;
        releasePlugin(instance);
        return bound;
    }
    // The caller now owns the instance and gives it up through releasePlugin; the interface
    // pointer dies with it.
    bound.instance = instance;
    bound.interface = interface;
    return bound;
}
