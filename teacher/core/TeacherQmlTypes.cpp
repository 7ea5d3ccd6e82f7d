#include "TeacherQmlTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "TeacherLoadInforMation.h"
#include "TrailBoard.h"

#include <QtQml>

void TeacherQmlTypes::registerAll()
{
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    LuMiniLessonManager::setOptions(LuMiniLessonManager::teacherOptions());
    qmlRegisterType<LuMiniLessonManager>("LuMiniLessonManager", 1, 0, "LuMiniLessonManager");
    qmlRegisterType<TeacherLoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
}
