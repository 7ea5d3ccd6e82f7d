/*
 * Loads the library at the first lookup and keeps the addresses it finds by name. One mutex guards
 * the path, the handle and the cache. Changing the path resets them, so the next lookup loads
 * again.
 */
#include "NimSdk.h"

#include "platform/os/ProgramPath.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>
#include <QMutex>

#include <cstdio>

namespace {
struct Loaded
{
    QMutex mutex;
    QString overridePath;
    QLibrary *library = nullptr;
    bool tried = false;
    QHash<QByteArray, void *> functions;
};

Loaded &loaded()
{
    // Allocated once and not deleted, so lookups still work while static objects are being
    // destroyed.
    static Loaded *l = new Loaded;
    return *l;
}
} // namespace

void NimSdk::setLibraryPath(const QString &path)
{
    Loaded &l = loaded();
    QMutexLocker lock(&l.mutex);
    l.overridePath = path;
    // Deleting the handle keeps the library loaded: its threads may still run.
    delete l.library;
    l.library = nullptr;
    l.tried = false;
    // Cached addresses belong to the former library and must go with its handle.
    l.functions.clear();
}

QString NimSdk::libraryPath()
{
    Loaded &l = loaded();
    QMutexLocker lock(&l.mutex);
    return l.overridePath.isEmpty() ? ProgramPath::beside(QStringLiteral("libnim.so")) : l.overridePath;
}

void *NimSdk::resolve(const char *name)
{
    // Fetched before locking, because libraryPath() takes the same mutex.
    const QString path = libraryPath();
    Loaded &l = loaded();
    QMutexLocker lock(&l.mutex);
    if (!l.tried) {
        // Set before loading, so a failed load is not repeated until setLibraryPath().
        l.tried = true;
        l.library = new QLibrary(path);
        if (!l.library->load())
            qDebug() << "NimSdk::resolve cannot load" << path << l.library->errorString();
    }
    auto it = l.functions.constFind(QByteArray(name));
    if (it != l.functions.constEnd())
        return it.value();
    void *function = l.library->isLoaded() ? reinterpret_cast<void *>(l.library->resolve(name)) : nullptr;
    if (!function) {
        std::printf("function [ %s ] not found \n", name);
        std::fflush(stdout);
        return nullptr;
    }
    l.functions.insert(QByteArray(name), function);
    return function;
}
