#include "ClassroomTypes.h"

#include <QtQml>

void registerClassroomTypes()
{
}
