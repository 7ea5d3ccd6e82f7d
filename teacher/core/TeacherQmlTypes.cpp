#include "TeacherQmlTypes.h"

#include "CurriculumData.h"
#include "TrailBoard.h"

#include <QtQml>

void TeacherQmlTypes::registerAll()
{
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
}
