/*
 * Holds process-wide values in function-local statics, returned by reference so that callers
 * assign through the call.
 */
#include "PreviewerValues.h"

QString &PreviewerValues::lessonId()
{
    static QString value;
    return value;
}

int &PreviewerValues::miniClassFlag()
{
    static int value = 1;
    return value;
}

bool &PreviewerValues::oldVersion()
{
    static bool value = false;
    return value;
}
