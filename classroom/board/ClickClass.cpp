/*
 * Hands out one shared object that is built on the first call and lives until the program ends.
 */
#include "ClickClass.h"

ClickClass *ClickClass::getInstance()
{
    static ClickClass instance;
    return &instance;
}
