#pragma once
#include "MessageModel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The board pages of a lesson: one ordered page list per courseware seen,
// keyed by its dock id, the courseware on show and the page on show in it,
// and the page index last shown for each courseware.
//
// "DEFAULT" names the blank courseware that exists from the start (and again
// after reset()); the first courseware to arrive takes over its pages as its
// own first pages, later ones start with a blank page of their own. Nothing
// here reads a message: callers hand in ids, page numbers and image addresses.
class CoursewarePageStore
{
public:
    // Pages this store creates get coursewareType as their courseware type
    // (the blank pages of the blank courseware always "1").
    explicit CoursewarePageStore(const QString &coursewareType = QStringLiteral("1"));
    virtual ~CoursewarePageStore();

    // Told of every change of the current courseware and of every saved page
    // index, for readers outside the engine; unset entries are skipped.
    struct Mirror
    {
        std::function<void(const QString &dockId)> currentDock;
        std::function<void(const QString &dockId, int page)> pageIndexSaved;
    };
    void setMirror(const Mirror &mirror) { m_mirror = mirror; }

    // Messages write the blank courseware as "000000".
    static QString listId(const QString &wireDockId);
    static QString wireId(const QString &dockId);
    static bool isBlank(const QString &dockId);

    QString currentDockId() const { return m_currentDockId; }
    int currentPage() const { return m_currentPage; }
    // Not clamped: page commands may point one past the last page until the next redraw.
    void setCurrentPage(int page) { m_currentPage = page; }
    QString coursewareType() const { return m_coursewareType; }

    bool has(const QString &dockId) const { return m_lists.contains(dockId); }
    QList<MessageModel> pages(const QString &dockId) const { return m_lists.value(dockId); }
    QStringList dockIds() const { return m_lists.keys(); }
    // The page index last saved for dockId, absent when none was.
    int savedPageIndex(const QString &dockId, int absent) const { return m_pageIndex.value(dockId, absent); }
    // The pages of dockId as handed in (an empty list included).
    void setPages(const QString &dockId, const QList<MessageModel> &pages) { m_lists.insert(dockId, pages); }
    // Pages of the current courseware; 0 when it has no list.
    int pageCount() const;

    // Keeps the current index inside the current list and returns that page;
    // null when the current courseware has no page.
    MessageModel *clampedPage();
    // A copy of the page on show, numbered for the board. Call only while
    // the current index lies inside the list (after clampedPage()).
    MessageModel shownPage() const;

    // Shows dockId, making its list from image addresses when it is new:
    // the blank courseware's pages are taken over (the first image becomes
    // current), a known courseware is shown at its saved page (urls unused),
    // a new one gets a blank page plus one page per image, the first image current.
    void insertCoursewarePages(const QStringList &urls, const QString &dockId);
    // A known courseware shown at page (not clamped), which becomes its saved index.
    void showCourseware(const QString &dockId, int page);

    // Page commands on the current courseware.
    void turnTo(int pageNo);
    void insertPageAfterCurrent();
    enum class Deletion {
        NoPage,
        Refused,  // a courseware image page is never deleted
        Replaced, // the only page: a fresh blank page takes its place
        Removed,
    };
    Deletion deleteCurrentPage();

    // Back to the start: only the blank courseware, one blank page, no saved indexes.
    void reset();

protected:
    // The pages this store makes; a program whose pages carry other texts
    // varies them here. A subclass calls reset() in its constructor so that
    // the first blank page is its own too.
    virtual MessageModel startPage() const;
    virtual MessageModel imagePage(const QString &dockId, const QString &url) const;
    virtual MessageModel firstPage(const QString &dockId) const;
    // A page that a page command inserts, or that replaces a deleted only page.
    virtual MessageModel insertedPage() const;
    virtual MessageModel replacementPage() const { return insertedPage(); }
    virtual bool refusesDeletion(const MessageModel &page) const { return page.isCourseware != 0; }

    void setCurrentDock(const QString &dockId);
    void saveCurrentPageIndex();

private:
    QList<MessageModel> &currentList() { return m_lists[m_currentDockId]; }

    QString m_coursewareType;
    QMap<QString, QList<MessageModel>> m_lists;
    QMap<QString, int> m_pageIndex;
    QString m_currentDockId;
    int m_currentPage = 0;
    Mirror m_mirror;
};
