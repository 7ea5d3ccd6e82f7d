#include "SignalHandler.h"

struct SignalHandlerHolder
{
    SignalHandler handler;
};

namespace {
// Built before main runs; the library's own code reaches it, so the linker keeps it.
SignalHandlerHolder g_holder;
}

SignalHandler *SignalHandler::instance()
{
    return &g_holder.handler;
}
