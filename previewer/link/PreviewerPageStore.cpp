/*
 * Builds the previewer's kinds of board page and adds lesson-plan columns to the shared page
 * store. A column is inserted through the base class's courseware path: insertColumn sets a flag
 * for the length of that call, and imagePage then makes question pages instead of courseware
 * pages. The current list, the page on show and the remembered pages are kept by the base class.
 */
#include "PreviewerPageStore.h"

namespace previewer {

PreviewerPageStore::PreviewerPageStore()
{
    reset();
}

bool PreviewerPageStore::isColumnKey(const QString &key)
{
    return key.split(QLatin1Char('|')).size() >= 2;
}

QString PreviewerPageStore::columnKey(const QString &planId, const QString &columnId)
{
    return planId + QLatin1Char('|') + columnId;
}

MessageModel PreviewerPageStore::blankPage()
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("1"), 0.0, false);
}

MessageModel PreviewerPageStore::coursewarePage(const QString &url)
{
    return MessageModel(1, url, 1.0, 1.0, QString(), QStringLiteral("1"), 0.0, false);
}

MessageModel PreviewerPageStore::questionPage(const QString &questionId, const QString &columnId)
{
    MessageModel page(1, QString(), 1.0, 1.0, questionId, QStringLiteral("1"), 0.0, false);
    bool ok = false;
    const int column = columnId.toInt(&ok);
    // A column id that is not a number becomes -1: "34" gives 34, "x" gives -1.
    page.columnId = ok ? column : -1;
    return page;
}

MessageModel PreviewerPageStore::picturePage(const QString &url, double width, double height, bool inColumn)
{
    return MessageModel(0, url, width, height, inColumn ? QStringLiteral("-1") : QStringLiteral("-2"),
                        QStringLiteral("1"), 0.0, false);
}

void PreviewerPageStore::setImage(MessageModel &page, const QString &url, double width, double height)
{
    page.bgimg = url;
    page.width = width;
    page.height = height;
}

// While a column is being inserted, the url argument is in fact a question id from insertColumn's
// list.
MessageModel PreviewerPageStore::imagePage(const QString &, const QString &url) const
{
    return m_questionPages ? questionPage(url, m_columnId) : coursewarePage(url);
}

void PreviewerPageStore::insertColumn(const QString &key, const QString &columnId, const QStringList &questions)
{
    // Once the blank list is gone, a held column is left as it is, so its pages and their drawings
    // survive a repeated lesson plan.
    if (has(key) && !has(QStringLiteral("DEFAULT"))) {
        saveCurrentPageIndex();
        setCurrentDock(currentDockId());
        return;
    }
    m_questionPages = true;
    m_columnId = columnId;
    insertCoursewarePages(questions, key);
    m_questionPages = false;
}

bool PreviewerPageStore::showColumn(const QString &key)
{
    if (!has(key))
        return false;
    setCurrentDock(key);
    const int page = savedPageIndex(key, 0);
    setCurrentPage(page == 0 ? 1 : page);
    return true;
}

MessageModel *PreviewerPageStore::currentPagePtr()
{
    // The range is tested before clampedPage, so a page past the end gives null here and not a
    // neighbouring page.
    const int page = currentPage();
    if (page < 0 || page >= pageCount())
        return nullptr;
    return clampedPage();
}

void PreviewerPageStore::insertAfterCurrent(const MessageModel &page)
{
    QList<MessageModel> list = pages(currentDockId());
    // With three pages and page 2 on show, the new page goes to 3, the end of the list.
    const int at = qBound(0, currentPage() + 1, list.size());
    list.insert(at, page);
    setPages(currentDockId(), list);
    setCurrentPage(at);
}

void PreviewerPageStore::rememberPage(int page)
{
    // saveCurrentPageIndex stores the page on show, so the page is changed for the moment of
    // saving and then put back.
    const int shown = currentPage();
    setCurrentPage(page);
    saveCurrentPageIndex();
    setCurrentPage(shown);
}

int PreviewerPageStore::rememberedPage(const QString &key) const
{
    const int page = savedPageIndex(key, -1);
    if (page < 0 || page >= pages(key).size())
        return 1;
    return page;
}

} // namespace previewer
