/*
 * Registers the program's QML types by handing the student's own four classes to the shared
 * one-to-one registration as template arguments.
 */
#include "DuopupilQmlTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "TrailBoard.h"
#include "onetoone-sitin/OneToOneQmlTypes.h"

void DuopupilQmlTypes::registerAll()
{
    OneToOneQmlTypes::registerAll<onetoone_student::TrailBoard, onetoone_student::CurriculumData,
                                  onetoone_student::ExternalCallChanncel, onetoone_student::LuCloudClassManagerAdapter>();
}
