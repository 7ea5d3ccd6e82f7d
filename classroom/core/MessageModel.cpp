#include "MessageModel.h"

#include "Msg.h"

#include <utility>

MessageModel::MessageModel(int isCourseware, const QString &bgimg, double width, double height,
                           const QString &questionId, const QString &currentCoursewareType, double offsetY,
                           bool reservedFlag)
    : isCourseware(isCourseware)
    , bgimg(bgimg)
    , width(width)
    , height(height)
    , reservedFlag(reservedFlag)
    , questionId(questionId)
    , currentCoursewareType(currentCoursewareType)
    , offsetY(offsetY)
{
}

MessageModel::MessageModel(const MessageModel &other)
    : isCourseware(other.isCourseware)
    , bgimg(other.bgimg)
    , width(other.width)
    , height(other.height)
    , totalPage(other.totalPage)
    , currentPage(other.currentPage)
    , reservedFlag(other.reservedFlag)
    , reservedIndex(other.reservedIndex)
    , reservedText(other.reservedText)
    , reservedNumber(other.reservedNumber)
    , questionId(other.questionId)
    , questionData(other.questionData)
    , currentCoursewareType(other.currentCoursewareType)
    , offsetX(other.offsetX)
    , offsetY(other.offsetY)
    , zoomRate(other.zoomRate)
{
    msgs.reserve(other.msgs.size());
    for (const Msg *m : other.msgs)
        msgs.append(new Msg(m->userId, m->msg));
}

MessageModel::MessageModel(MessageModel &&other) noexcept
    : MessageModel()
{
    swap(other);
}

MessageModel &MessageModel::operator=(const MessageModel &other)
{
    if (this != &other) {
        MessageModel copy(other);
        swap(copy);
    }
    return *this;
}

MessageModel &MessageModel::operator=(MessageModel &&other) noexcept
{
    swap(other);
    return *this;
}

MessageModel::~MessageModel()
{
    qDeleteAll(msgs);
}

void MessageModel::swap(MessageModel &other) noexcept
{
    using std::swap;
    msgs.swap(other.msgs);
    swap(isCourseware, other.isCourseware);
    bgimg.swap(other.bgimg);
    swap(width, other.width);
    swap(height, other.height);
    swap(totalPage, other.totalPage);
    swap(currentPage, other.currentPage);
    swap(reservedFlag, other.reservedFlag);
    swap(reservedIndex, other.reservedIndex);
    reservedText.swap(other.reservedText);
    swap(reservedNumber, other.reservedNumber);
    questionId.swap(other.questionId);
    questionData.swap(other.questionData);
    currentCoursewareType.swap(other.currentCoursewareType);
    swap(offsetX, other.offsetX);
    swap(offsetY, other.offsetY);
    swap(zoomRate, other.zoomRate);
}

void MessageModel::addMsg(const QString &userId, const QString &msg)
{
    msgs.append(new Msg(userId, msg));
}

void MessageModel::clearUserMsgs(const QString &userId)
{
    for (auto it = msgs.begin(); it != msgs.end();) {
        if ((*it)->userId == userId) {
            delete *it;
            it = msgs.erase(it);
        } else {
            ++it;
        }
    }
}

void MessageModel::undo(const QString &userId)
{
    for (int i = msgs.size() - 1; i >= 0; --i) {
        if (msgs.at(i)->userId == userId) {
            delete msgs.takeAt(i);
            return;
        }
    }
}

void MessageModel::clearMsgs()
{
    qDeleteAll(msgs);
    msgs.clear();
}

void MessageModel::setPage(int totalPage, int currentPage)
{
    this->totalPage = totalPage;
    this->currentPage = currentPage;
}
