#pragma once
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <memory>
#include <QString>

class Msg;

// One board page as a value. Copies share their messages until one of them
// changes its list; the messages are read only through getMsgs().
class MessageModel
{
public:
    // The defaults are the blank page a board holds at creation.
    MessageModel(int isCourseware = 0, const QString &bgimg = QString(), double width = 1.0, double height = 1.0,
                 const QString &questionId = QString(),
                 const QString &currentCoursewareType = QStringLiteral("1"), double offsetY = 0.0,
                 bool reservedFlag = false);
    MessageModel(const MessageModel &other);
    MessageModel(MessageModel &&other) noexcept;
    MessageModel &operator=(const MessageModel &other);
    MessageModel &operator=(MessageModel &&other) noexcept;
    ~MessageModel();

    void addMsg(const QString &userId, const QString &msg);
    // Oldest first; the page keeps owning them.
    QList<Msg *> getMsgs() const { return *msgs; }
    void clearUserMsgs(const QString &userId);
    // Removes the latest message of userId only.
    void undo(const QString &userId);
    void clearMsgs();

    void setPage(int totalPage, int currentPage);

    // A one-to-one page: flag, background, rates and page type (1 courseware
    // or blank, 2 lesson plan).
    static MessageModel oneToOnePage(int isCourseware, const QString &bgimg, double width, double height, int pageType);
    // Makes the page a lesson-plan page (page type 2) of that column and item.
    void setLessonPlan(int columnId, int columnType, int itemIndex, const QString &questionId, const QJsonObject &item);
    int getTotalPage() const { return totalPage; }
    int getCurrentPage() const { return currentPage; }

private:
    void swap(MessageModel &other) noexcept;
    // Before a change: a list shared with a copy becomes this page's own.
    void detach();
    // Private so that only the page creates and deletes its messages.
    std::shared_ptr<QList<Msg *>> msgs;

public:
    int isCourseware;
    QString bgimg;
    double width;     // 1.0 = full board; strictly between 0 and 1: clipped image
    double height;
    int totalPage = 0;
    int currentPage = 0;
    bool reservedFlag;
    int reservedIndex = -1;
    QString reservedText = QStringLiteral("-1");
    int reservedNumber = 0;
    QString questionId;
    QJsonObject questionData;
    QString currentCoursewareType;
    double offsetX = 0.0;
    double offsetY;   // in board heights
    double zoomRate = 1.0;
    // The one-to-one lesson-plan members; the small-group pages leave them.
    int columnId = -1;
    int columnType = -1;
    int itemIndex = 0;
    QJsonObject item;
    int pageType = 1;
};

Q_DECLARE_METATYPE(MessageModel)
