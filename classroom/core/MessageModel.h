#pragma once
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

class Msg;

// One board page as a value. Copies are independent, yet cost the same at
// any page size: they share the messages, which never change once added, and
// a copy adding to the end of what it shares adds in place (whichever copy
// comes first; another gets its own list). Removing makes a copy's own list.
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
    // Oldest first; the page keeps owning them, and other copies may share
    // them, hence read-only.
    QList<const Msg *> getMsgs() const;
    int msgCount() const { return m_count; }
    // 0 <= index < msgCount().
    const Msg &msgAt(int index) const;
    // The texts of older's messages are this page's first ones.
    bool startsWith(const MessageModel &older) const;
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
    class Store;
    void swap(MessageModel &other) noexcept;
    void keepOnly(const std::function<bool(int index, const Msg &msg)> &keep);
    // Private so that only the page creates and deletes its messages: the
    // first m_count messages of the store are this page's.
    std::shared_ptr<Store> m_store;
    int m_count = 0;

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
