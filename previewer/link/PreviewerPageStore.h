#pragma once
#include "classroom/core/CoursewarePageStore.h"

#include <QStringList>

namespace previewer {

// The previewer's board pages: the shared page store with the previewer's
// page kinds (blank, courseware, question and picture pages) and its
// lesson-plan columns, keyed "<plan id>|<column id>". Lookups never create
// a list.
class PreviewerPageStore : public CoursewarePageStore
{
public:
    PreviewerPageStore();

    // A key made of at least two parts joined by "|".
    static bool isColumnKey(const QString &key);
    static QString columnKey(const QString &planId, const QString &columnId);
    // A blank page, a courseware page, a question page of a column, a picture page.
    static MessageModel blankPage();
    static MessageModel coursewarePage(const QString &url);
    static MessageModel questionPage(const QString &questionId, const QString &columnId);
    static MessageModel picturePage(const QString &url, double width, double height, bool inColumn);

    // The page's image and its question-button state (kept in reservedFlag).
    static void setImage(MessageModel &page, const QString &url, double width, double height);
    static void setQuestionButton(MessageModel &page, bool on) { page.reservedFlag = on; }
    static bool questionButton(const MessageModel &page) { return page.reservedFlag; }

    // A lesson-plan column with one question page per question: as a
    // courseware, except that a column already held is not shown, only the
    // current page remembered.
    void insertColumn(const QString &key, const QString &columnId, const QStringList &questions);
    // Shows a held column at its remembered page (1 when none or 0); false
    // when the key is not held. The page may lie past the list: the caller checks.
    bool showColumn(const QString &key);
    // The page on show in the current list, or null when there is none.
    MessageModel *currentPagePtr();
    // Inserts page right after the current one and shows it.
    void insertAfterCurrent(const MessageModel &page);
    // Remembers page for the current list (the page on show stays).
    void rememberPage(int page);
    // The remembered page of key: its stored value when it lies inside the
    // list, else 1.
    int rememberedPage(const QString &key) const;

protected:
    MessageModel startPage() const override { return blankPage(); }
    MessageModel imagePage(const QString &dockId, const QString &url) const override;
    MessageModel firstPage(const QString &) const override { return blankPage(); }
    MessageModel insertedPage() const override { return blankPage(); }
    // Deleting by message takes any page; the board's own delete checks first.
    bool refusesDeletion(const MessageModel &) const override { return false; }

private:
    // What imagePage makes while a column is inserted.
    bool m_questionPages = false;
    QString m_columnId;
};

} // namespace previewer
