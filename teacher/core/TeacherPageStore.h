#pragma once
#include "classroom/core/CoursewarePageStore.h"

// The teacher's board pages: the shared page store with the teacher's page
// texts (question text "1" on the start page, "h5" or "1" on image pages,
// "0" on the page that replaces a deleted only page, second text "0") and
// its page turn, which stops at the last page. Whether a courseware page
// may be deleted is the dispatcher's (it refuses only after a history sync).
class TeacherPageStore : public CoursewarePageStore
{
public:
    TeacherPageStore();

    // Image pages of docType 3 (an H5 courseware) carry "h5" as question text.
    void insertCoursewarePages(const QString &docId, const QStringList &urls, int docType);
    // Clamped to the pages of the current courseware; a lesson plan's
    // courseware (an id of "|"-joined parts) with two pages or more keeps the index.
    void goTo(int pageNo);
    // A stroke or other board message appended to the page on show; false when there is none.
    bool addToShownPage(const QString &userId, const QString &text);

protected:
    MessageModel startPage() const override;
    MessageModel imagePage(const QString &dockId, const QString &url) const override;
    MessageModel firstPage(const QString &dockId) const override;
    MessageModel insertedPage() const override;
    MessageModel replacementPage() const override;
    bool refusesDeletion(const MessageModel &) const override { return false; }

private:
    int m_docType = 0;
};
