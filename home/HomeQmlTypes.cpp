#include "HomeQmlTypes.h"

#include "LuAccountManagerAdapter.h"

#include <QtQml>

void HomeQmlTypes::registerAll()
{
    qmlRegisterType<LuAccountManagerAdapter>("LuAccountManagerAdapter", 1, 0, "LuAccountManagerAdapter");
}
