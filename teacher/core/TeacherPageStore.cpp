/*
 * Supplies the teacher's page models through the shared store's virtual methods, and adds the page
 * turn and the appending of a message to the page on show. The courseware type is the one value
 * kept here, because imagePage needs it and is not given it.
 */
#include "TeacherPageStore.h"

#include "classroom/core/Msg.h"

#include <QDebug>

TeacherPageStore::TeacherPageStore()
{
    // Called from this constructor's body because overrides of this class cannot be reached from
    // the base constructor.
    reset();
}

MessageModel TeacherPageStore::startPage() const
{
    return MessageModel(0, QString(), 1.0, 1.0, QStringLiteral("1"), QStringLiteral("0"), 0.0, false);
}

MessageModel TeacherPageStore::imagePage(const QString &, const QString &url) const
{
    return MessageModel(1, url, 1.0, 1.0, m_docType == 3 ? QStringLiteral("h5") : QStringLiteral("1"),
                        QStringLiteral("0"), 0.0, false);
}

MessageModel TeacherPageStore::firstPage(const QString &) const
{
    return startPage();
}

MessageModel TeacherPageStore::insertedPage() const
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("0"), 0.0, false);
}

MessageModel TeacherPageStore::replacementPage() const
{
    return MessageModel(0, QString(), 1.0, 1.0, QStringLiteral("0"), QStringLiteral("0"), 0.0, false);
}

void TeacherPageStore::insertCoursewarePages(const QString &docId, const QStringList &urls, int docType)
{
    // Set before the base call, so that image pages made during the insertion see the new type.
    m_docType = docType;
    CoursewarePageStore::insertCoursewarePages(urls, docId);
}

void TeacherPageStore::goTo(int pageNo)
{
    // With three pages, 7 becomes 2 and -1 becomes 0. The inner qMax keeps the upper bound at 0
    // when there are no pages.
    setCurrentPage(qBound(0, pageNo, qMax(0, pageCount() - 1)));
    qDebug().noquote() << "========goto::page=======" << currentPage();
    if (currentDockId().split(QLatin1Char('|')).size() >= 2 && pageCount() >= 2)
        saveCurrentPageIndex();
}

bool TeacherPageStore::addToShownPage(const QString &userId, const QString &text)
{
    MessageModel *page = clampedPage();
    if (!page)
        return false;
    qDebug().noquote() << "===addMsg==" << userId;
    page->addMsg(userId, text);
    return true;
}
