/*
 * Keeps one page list per courseware and tracks which courseware and page are current. Arriving
 * coursewares either take over the blank list, return to their saved page or get a new list, and
 * page commands then edit the current list. The current index may lie one past the end after a
 * command, so clampedPage() has to run before shownPage(). Changes of courseware and saved indexes
 * are passed on to the mirror when it is set.
 */
#include "CoursewarePageStore.h"

#include "ClassroomWords.h"

#include <utility>

using W = ClassroomWords;

CoursewarePageStore::CoursewarePageStore(const QString &coursewareType)
    : m_coursewareType(coursewareType), m_currentDockId(W::coursewareDefault)
{
    // The qualified call runs this class's own startPage(): during construction a subclass's
    // override is not reachable.
    m_lists.insert(W::coursewareDefault, {CoursewarePageStore::startPage()});
}

CoursewarePageStore::~CoursewarePageStore() = default;

MessageModel CoursewarePageStore::startPage() const
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("1"), 0.0, false);
}

MessageModel CoursewarePageStore::imagePage(const QString &dockId, const QString &url) const
{
    return MessageModel(1, url, 1.0, 1.0, dockId, m_coursewareType, 0.0, false);
}

MessageModel CoursewarePageStore::firstPage(const QString &dockId) const
{
    return MessageModel(0, QString(), 1.0, 1.0, dockId, m_coursewareType, 0.0, false);
}

MessageModel CoursewarePageStore::insertedPage() const
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QString(), 0.0, false);
}

QString CoursewarePageStore::listId(const QString &wireDockId)
{
    return wireDockId == W::coursewareDefaultId ? QString(W::coursewareDefault) : wireDockId;
}

QString CoursewarePageStore::wireId(const QString &dockId)
{
    return isBlank(dockId) ? QString(W::coursewareDefaultId) : dockId;
}

bool CoursewarePageStore::isBlank(const QString &dockId)
{
    return dockId == W::coursewareDefault;
}

int CoursewarePageStore::pageCount() const
{
    return m_lists.value(m_currentDockId).size();
}

MessageModel *CoursewarePageStore::clampedPage()
{
    auto it = m_lists.find(m_currentDockId);
    if (it == m_lists.end() || it->isEmpty())
        return nullptr;
    // The list is not empty here, so the upper bound is at least 0. The returned pointer goes into
    // the list and is good only until that list changes.
    m_currentPage = qBound(0, m_currentPage, it->size() - 1);
    return &(*it)[m_currentPage];
}

MessageModel CoursewarePageStore::shownPage() const
{
    // Neither the lookup nor the index is checked, so the current courseware must have a list that
    // contains the current page.
    const QList<MessageModel> &pages = *m_lists.find(m_currentDockId);
    MessageModel page = pages.at(m_currentPage);
    page.setPage(pages.size(), m_currentPage);
    return page;
}

void CoursewarePageStore::setCurrentDock(const QString &dockId)
{
    m_currentDockId = dockId;
    if (m_mirror.currentDock)
        m_mirror.currentDock(dockId);
}

void CoursewarePageStore::saveCurrentPageIndex()
{
    // Saves under the courseware that is still current, so it has to run before setCurrentDock()
    // when switching away.
    m_pageIndex.insert(m_currentDockId, m_currentPage);
    if (m_mirror.pageIndexSaved)
        m_mirror.pageIndexSaved(m_currentDockId, m_currentPage);
}

void CoursewarePageStore::insertCoursewarePages(const QStringList &urls, const QString &dockId)
{
    if (dockId.isEmpty())
        return;
    auto appendImages = [&](QList<MessageModel> &pages) {
        for (const QString &url : urls)
            pages.append(imagePage(dockId, url));
    };
    // Naming the blank courseware itself must not remove its list.
    if (m_lists.contains(W::coursewareDefault) && !isBlank(dockId)) {
        QList<MessageModel> pages = m_lists.take(W::coursewareDefault);
        // One blank page and two images give three pages with index 1 current, the first image.
        // Without images the index is one past the end until clampedPage() runs.
        m_currentPage = pages.size();
        appendImages(pages);
        m_lists.insert(dockId, pages);
        setCurrentDock(dockId);
    } else if (m_lists.contains(dockId)) {
        // When dockId is already current, this saves the index and the lookup below reads the same
        // one back, so the page stays.
        saveCurrentPageIndex();
        setCurrentDock(dockId);
        m_currentPage = m_pageIndex.value(dockId, 0);
    } else {
        QList<MessageModel> pages{firstPage(dockId)};
        appendImages(pages);
        m_lists.insert(dockId, pages);
        saveCurrentPageIndex();
        setCurrentDock(dockId);
        m_currentPage = 1;
    }
}

void CoursewarePageStore::showCourseware(const QString &dockId, int page)
{
    // Page and courseware are set first so that the known-courseware branch saves this page under
    // dockId and then reads it back.
    m_currentPage = page;
    setCurrentDock(dockId);
    insertCoursewarePages(QStringList(), dockId);
}

// With three pages, pageNo 9 gives index 3, which clampedPage() later brings down to 2.
void CoursewarePageStore::turnTo(int pageNo)
{
    // The count itself is allowed; the next redraw clamps it.
    m_currentPage = qBound(0, pageNo, currentList().size());
    saveCurrentPageIndex();
}

void CoursewarePageStore::insertPageAfterCurrent()
{
    QList<MessageModel> &pages = currentList();
    // An index already one past the end appends: with three pages and index 3, the bound turns 4
    // into 3.
    const int at = qBound(0, m_currentPage + 1, pages.size());
    pages.insert(at, insertedPage());
    m_currentPage = at;
}

CoursewarePageStore::Deletion CoursewarePageStore::deleteCurrentPage()
{
    MessageModel *page = clampedPage();
    if (!page)
        return Deletion::NoPage;
    if (refusesDeletion(*page))
        return Deletion::Refused;
    QList<MessageModel> &pages = currentList();
    // Has to come before the removal, because page points into the list.
    page->clearMsgs();
    if (pages.size() == 1) {
        pages.removeAt(0);
        pages.insert(0, replacementPage());
        return Deletion::Replaced;
    }
    pages.removeAt(m_currentPage);
    // Deleting index 2 of three pages moves to 1; deleting index 1 stays at 1, which is now the
    // following page.
    m_currentPage = qMin(m_currentPage, pages.size() - 1);
    return Deletion::Removed;
}

void CoursewarePageStore::reset()
{
    m_lists.clear();
    m_pageIndex.clear();
    m_lists.insert(W::coursewareDefault, {startPage()});
    setCurrentDock(W::coursewareDefault);
    m_currentPage = 0;
}
