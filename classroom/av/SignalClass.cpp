/*
 * Provides one shared emitter, created on the first call.
 */
#include "SignalClass.h"

SignalClass *SignalClass::getInstance()
{
    static SignalClass instance;
    return &instance;
}
