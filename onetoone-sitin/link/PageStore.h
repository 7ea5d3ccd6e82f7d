#pragma once
#include "classroom/core/MessageModel.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>

namespace onetoone_sitin {

// The board content of a one-to-one lesson: the pages of every document
// (the blank "DEFAULT", each courseware, each lesson-plan column
// "<plan>qzv<column>"), the current document and page, and the page each
// document was left at (mirrored into TemporaryParameter).
class PageStore
{
public:
    PageStore();

    QString currentCourse() const { return m_currentCourse; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    int pageCount(const QString &docId) const { return m_documents.value(docId).size(); }
    int currentPageCount() const { return pageCount(m_currentCourse); }
    bool hasDocument(const QString &docId) const { return m_documents.contains(docId); }
    QStringList documentIds() const { return m_documents.keys(); }
    MessageModel &page(int index) { return m_documents[m_currentCourse][index]; }
    const QList<MessageModel> pages(const QString &docId) const { return m_documents.value(docId); }
    bool currentPageValid() const { return m_currentPage >= 0 && m_currentPage < currentPageCount(); }
    QMap<QString, int> remembered() const { return m_remembered; }

    // The rules of the page commands.
    void courseware(const QString &docId, const QStringList &urls);
    // Returns whether pages were added (a new or moved document).
    bool openColumn(const QString &docId);
    void appendPage(const QString &docId, const MessageModel &page);
    void column(const QString &columnId, int pageIndex);
    void gotoPage(int page);
    void insertBlank();
    void deleteCurrent();
    void insertPicture(const QString &url, double width, double height);
    void insertPictures(const QList<MessageModel> &pictures);
    void addMessage(const QString &text, const QString &userId);
    void undo(const QString &userId);
    void clear();
    void setCurrentCourse(const QString &docId);
    // After every rule: the current document exists (one blank page when it
    // did not) and the current page lies inside it.
    void ensureValid();
    void rememberCurrent();

    // The current page as the board draws it: totals set.
    MessageModel drawingCopy(int index) const;
    // Everything gone; "DEFAULT" with one blank page of that page type.
    void reset(int pageType);

    static MessageModel blankPage(int pageType = 1);

private:
    void remember(const QString &docId, int page);

    QMap<QString, QList<MessageModel>> m_documents;
    QMap<QString, int> m_remembered;
    QString m_currentCourse = QStringLiteral("DEFAULT");
    int m_currentPage = 0;
};

} // namespace onetoone_sitin
