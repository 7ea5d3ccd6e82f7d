/*
 * Defines Student's virtual destructor here, outside the class body.
 */
#include "Student.h"

Student::~Student() = default;
