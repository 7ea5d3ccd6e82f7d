#include "LuCloudClassManagerAdapter.h"

#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/link/SocketHandler.h"

#include <QDebug>
#include <QTimer>

namespace onetoone_sitin {

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : ::LuCloudClassManagerAdapter(parent)
{
    // The creator waits for the tries. A view's instance (made without a
    // parent, while the screen is still being built) tries once the screen is
    // complete: a wait inside the build would let the lesson's frames reach a
    // board whose handlers are not connected yet.
    if (parent)
        loadOnCreation();
    else
        QTimer::singleShot(0, this, &LuCloudClassManagerAdapter::loadOnCreation);
}

void LuCloudClassManagerAdapter::loadOnCreation()
{
    loadLessonListOnCreation(kCreationTries);
    qDebug() << " getLessonList(StudentData.gestance()->m_lessonId)" << StudentData::gestance()->m_lessonId;
}

LuCloudClassManagerAdapter *LuCloudClassManagerAdapter::attachTo(SocketHandler *engine)
{
    auto *adapter = new LuCloudClassManagerAdapter(engine);
    LessonPlanServices services;
    services.columnItems = [adapter](const QString &planId, const QString &columnId) {
        return adapter->getColumnItemNumber(planId, columnId);
    };
    services.reloadLessonList = [adapter] { adapter->getLessonList(); };
    services.lessonListIsEmpty = [adapter] { return adapter->lessonListIsEmpty(); };
    services.currentItemBaseImage = [adapter](const QJsonValue &columnContent, int itemIndex) {
        adapter->getCurrentItemBaseImage(columnContent.toObject(), itemIndex);
    };
    engine->setLessonPlanServices(services);
    return adapter;
}

} // namespace onetoone_sitin
