/*
 * Sets the parent and gives the page model its fixed starting values; the class adds no behaviour
 * beyond that.
 */
#include "CourseWareViewManager.h"

CourseWareViewManager::CourseWareViewManager(QObject *parent)
    : QObject(parent)
    , m_pageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("0"), 0.0, false)
{
}

CourseWareViewManager::~CourseWareViewManager() = default;
