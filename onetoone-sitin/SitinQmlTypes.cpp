/*
 * Hands the sit-in classroom's own board, curriculum, channel and lesson plan classes to the
 * shared registration, which puts them under the QML names the pages import.
 */
#include "SitinQmlTypes.h"

#include "onetoone-sitin/OneToOneQmlTypes.h"
#include "onetoone-sitin/av/ExternalCallChanncel.h"
#include "onetoone-sitin/board/TrailBoard.h"
#include "onetoone-sitin/core/CurriculumData.h"
#include "onetoone-sitin/plan/LuCloudClassManagerAdapter.h"

void SitinQmlTypes::registerAll()
{
    OneToOneQmlTypes::registerAll<onetoone_sitin::TrailBoard, onetoone_sitin::CurriculumData,
                                  onetoone_sitin::ExternalCallChanncel, onetoone_sitin::LuCloudClassManagerAdapter>();
}
