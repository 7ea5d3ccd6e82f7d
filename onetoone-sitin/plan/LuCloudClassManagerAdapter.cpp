#include "LuCloudClassManagerAdapter.h"

#include "StudentData.h"
#include "SocketHandler.h"

#include <QDebug>

namespace onetoone_sitin {

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : ::LuCloudClassManagerAdapter(parent)
{
    // The base has just logged its creation; the tries come before the end of
    // the construction, so the creator waits for them.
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
