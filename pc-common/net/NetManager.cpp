#include "NetManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace {

// Qt deletes the holder when its thread ends; the pointer tells whether the
// application object took the manager with it already.
struct Holder
{
    QPointer<QNetworkAccessManager> manager;
    ~Holder() { delete manager.data(); }
};

QThreadStorage<Holder *> &holders()
{
    static QThreadStorage<Holder *> storage;
    return storage;
}

} // namespace

QNetworkAccessManager *NetManager::forThisThread()
{
    QThreadStorage<Holder *> &storage = holders();
    if (!storage.hasLocalData())
        storage.setLocalData(new Holder);
    Holder *holder = storage.localData();
    if (!holder->manager) {
        QCoreApplication *app = QCoreApplication::instance();
        const bool appThread = app && app->thread() == QThread::currentThread();
        holder->manager = new QNetworkAccessManager(appThread ? app : nullptr);
    }
    return holder->manager;
}
