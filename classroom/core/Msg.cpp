/*
 * Defines the virtual destructor of Msg out of line, with default behaviour.
 */
#include "Msg.h"

Msg::~Msg() = default;
