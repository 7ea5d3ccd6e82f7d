/*
 * Keeps the lesson's pages per document and moves a current position through them. The page
 * commands change the lists and the position; some leave the position past the end, so a caller
 * runs ensureValid() afterwards. The current document and the remembered pages are also written to
 * TemporaryParameter, which must change together with the members here.
 */
#include "PageStore.h"

#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QDebug>

namespace onetoone_sitin {

PageStore::PageStore()
{
    m_documents.insert(m_currentCourse, {blankPage()});
    setCurrentCourse(m_currentCourse);
}

MessageModel PageStore::blankPage(int pageType)
{
    return MessageModel::oneToOnePage(0, QString(), 1.0, 1.0, pageType);
}

void PageStore::setCurrentCourse(const QString &docId)
{
    m_currentCourse = docId;
    TemporaryParameter::gestance()->m_currentCourse = docId;
}

void PageStore::ensureValid()
{
    // A missing or emptied document gets a blank page first, so the upper bound below is never
    // negative.
    if (!m_documents.contains(m_currentCourse) || m_documents.value(m_currentCourse).isEmpty())
        m_documents.insert(m_currentCourse, {blankPage()});
    m_currentPage = qBound(0, m_currentPage, m_documents.value(m_currentCourse).size() - 1);
}

void PageStore::remember(const QString &docId, int page)
{
    m_remembered[docId] = page;
    TemporaryParameter::gestance()->m_pageIndexes[docId] = page;
}

void PageStore::rememberCurrent()
{
    remember(m_currentCourse, m_currentPage);
}

void PageStore::courseware(const QString &docId, const QStringList &urls)
{
    // The blank start document is renamed rather than dropped, so strokes made before the
    // courseware stay. With 3 pages moved and 2 urls the document has 5 pages and index 3, the
    // first new one, is current.
    if (m_documents.contains(QStringLiteral("DEFAULT"))) {
        const QList<MessageModel> moved = m_documents.take(QStringLiteral("DEFAULT"));
        m_documents.insert(docId, moved);
        setCurrentCourse(docId);
        m_currentPage = moved.size();
        for (const QString &url : urls)
            m_documents[docId].append(MessageModel::oneToOnePage(1, url, 1.0, 1.0, 1));
        return;
    }
    if (m_documents.contains(docId)) {
        // Must come before the switch, because it files the page under the current document's id.
        // A known document reopens where it was left and its urls are not added again.
        rememberCurrent();
        setCurrentCourse(docId);
        m_currentPage = m_remembered.value(docId, 0);
        return;
    }
    m_documents.insert(docId, {blankPage()});
    rememberCurrent();
    setCurrentCourse(docId);
    // Index 0 is the blank page, so 1 is the first courseware page; without urls it lies past the
    // end until ensureValid().
    m_currentPage = 1;
    for (const QString &url : urls)
        m_documents[docId].append(MessageModel::oneToOnePage(1, url, 1.0, 1.0, 1));
}

bool PageStore::openColumn(const QString &docId)
{
    // The old position is lost from here on, so the caller has to call rememberCurrent() before.
    // True asks the caller to append the column's pages; false means they are already stored.
    setCurrentCourse(docId);
    if (m_documents.contains(QStringLiteral("DEFAULT"))) {
        const QList<MessageModel> moved = m_documents.take(QStringLiteral("DEFAULT"));
        m_documents.insert(docId, moved);
        m_currentPage = moved.size();
        return true;
    }
    if (m_documents.contains(docId)) {
        m_currentPage = m_remembered.value(docId, 0);
        return false;
    }
    m_documents.insert(docId, {blankPage()});
    m_currentPage = 1;
    return true;
}

void PageStore::appendPage(const QString &docId, const MessageModel &page)
{
    m_documents[docId].append(page);
}

void PageStore::column(const QString &columnId, int pageIndex)
{
    // "<plan>qzv<column>": the same plan, the new column.
    const int mark = m_currentCourse.indexOf(QLatin1String("qzv"));
    // With "7qzv1" current and column "3", the id becomes "7qzv3". A document without the mark
    // stays current and only the page changes.
    if (mark > 0)
        setCurrentCourse(m_currentCourse.left(mark) + QStringLiteral("qzv") + columnId);
    m_currentPage = pageIndex;
    rememberCurrent();
}

void PageStore::gotoPage(int page)
{
    const int last = currentPageCount() - 1;
    // With 5 pages, 9 becomes 4 and -1 becomes 0.
    m_currentPage = qBound(0, page, qMax(0, last));
    rememberCurrent();
}

void PageStore::insertBlank()
{
    QList<MessageModel> &pages = m_documents[m_currentCourse];
    const int at = qBound(0, m_currentPage + 1, pages.size());
    pages.insert(at, blankPage());
    m_currentPage = at;
}

void PageStore::deleteCurrent()
{
    QList<MessageModel> &pages = m_documents[m_currentCourse];
    // A document keeps at least one page: deleting the sole one replaces it by a blank.
    if (pages.size() <= 1) {
        pages = {blankPage()};
        m_currentPage = 0;
        return;
    }
    if (m_currentPage >= 0 && m_currentPage < pages.size())
        pages.removeAt(m_currentPage);
    // Deleting the last of 3 pages moves the position from 2 to 1; otherwise the following page
    // slides into place.
    if (m_currentPage >= pages.size())
        m_currentPage = pages.size() - 1;
}

void PageStore::insertPicture(const QString &url, double width, double height)
{
    QList<MessageModel> &pages = m_documents[m_currentCourse];
    const int at = qBound(0, m_currentPage + 1, pages.size());
    pages.insert(at, MessageModel::oneToOnePage(0, url, width, height, 1));
    m_currentPage = at;
}

void PageStore::insertPictures(const QList<MessageModel> &pictures)
{
    if (pictures.isEmpty())
        return;
    QList<MessageModel> &pages = m_documents[m_currentCourse];
    // The first picture becomes current and the others follow in order: from page 1, two pictures
    // land at 2 and 3.
    ++m_currentPage;
    for (int i = 0; i < pictures.size(); ++i)
        pages.insert(qBound(0, m_currentPage + i, pages.size()), pictures.at(i));
}

void PageStore::addMessage(const QString &text, const QString &userId)
{
    if (currentPageValid())
        page(m_currentPage).addMsg(userId, text);
}

void PageStore::undo(const QString &userId)
{
    if (currentPageValid())
        page(m_currentPage).undo(userId);
}

void PageStore::clear()
{
    if (currentPageValid())
        page(m_currentPage).clearMsgs();
}

MessageModel PageStore::drawingCopy(int index) const
{
    const QList<MessageModel> pages = m_documents.value(m_currentCourse);
    // An index outside the document gives a blank page. Total and index are set on the copy, so
    // the stored page stays as it is.
    MessageModel copy = (index >= 0 && index < pages.size()) ? pages.at(index) : blankPage();
    copy.setPage(pages.size(), index);
    return copy;
}

void PageStore::reset(int pageType)
{
    m_documents.clear();
    m_remembered.clear();
    TemporaryParameter::gestance()->m_pageIndexes.clear();
    m_documents.insert(QStringLiteral("DEFAULT"), {blankPage(pageType)});
    m_currentPage = 0;
    setCurrentCourse(QStringLiteral("DEFAULT"));
}

} // namespace onetoone_sitin
