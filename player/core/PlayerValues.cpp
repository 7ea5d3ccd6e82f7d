/*
 * Gives writable references to process-wide strings: two are held here, the others live in
 * RequestValues, so assigning through this class changes what shared request code sees. Nothing
 * locks them.
 */
#include "PlayerValues.h"

#include "classroom/core/RequestValues.h"

QString &PlayerValues::lessonId()
{
    static QString value;
    return value;
}

QString &PlayerValues::userType()
{
    static QString value = QStringLiteral("TEA");
    return value;
}

QString &PlayerValues::token()
{
    return RequestValues::token();
}

QString &PlayerValues::apiVersion()
{
    return RequestValues::apiVersion();
}

QString &PlayerValues::appVersion()
{
    return RequestValues::appVersion();
}

QString &PlayerValues::userId()
{
    return RequestValues::currentUserId();
}

QString &PlayerValues::h5Url()
{
    return RequestValues::miniH5();
}

QString &PlayerValues::apiUrl()
{
    return RequestValues::miniUrl();
}
