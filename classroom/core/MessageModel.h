#pragma once
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

class Msg;

// One board page as a value. Copies are deep: each holds its own messages.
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
    QList<Msg *> getMsgs() const { return msgs; }
    void clearUserMsgs(const QString &userId);
    // Removes the latest message of userId only.
    void undo(const QString &userId);
    void clearMsgs();

    void setPage(int totalPage, int currentPage);
    int getTotalPage() const { return totalPage; }
    int getCurrentPage() const { return currentPage; }

private:
    void swap(MessageModel &other) noexcept;
    // Private so that only the page creates and deletes its messages.
    QList<Msg *> msgs;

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
};

Q_DECLARE_METATYPE(MessageModel)
