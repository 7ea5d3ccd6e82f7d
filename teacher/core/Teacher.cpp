/*
 * Holds the teacher's virtual destructor, defaulted here out of line.
 */
#include "Teacher.h"

Teacher::~Teacher() = default;
