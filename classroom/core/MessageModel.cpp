#include "MessageModel.h"

#include "Msg.h"

#include <utility>

namespace {
std::shared_ptr<QList<Msg *>> newList()
{
    return std::shared_ptr<QList<Msg *>>(new QList<Msg *>, [](QList<Msg *> *list) {
        qDeleteAll(*list);
        delete list;
    });
}
} // namespace

MessageModel::MessageModel(int isCourseware, const QString &bgimg, double width, double height,
                           const QString &questionId, const QString &currentCoursewareType, double offsetY,
                           bool reservedFlag)
    : msgs(newList())
    , isCourseware(isCourseware)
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
    : msgs(other.msgs)
    , isCourseware(other.isCourseware)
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
    , columnId(other.columnId)
    , columnType(other.columnType)
    , itemIndex(other.itemIndex)
    , item(other.item)
    , pageType(other.pageType)
{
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

MessageModel::~MessageModel() = default;

void MessageModel::detach()
{
    if (msgs.use_count() <= 1)
        return;
    std::shared_ptr<QList<Msg *>> own = newList();
    own->reserve(msgs->size());
    for (const Msg *m : qAsConst(*msgs))
        own->append(new Msg(m->userId, m->msg));
    msgs = own;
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
    swap(columnId, other.columnId);
    swap(columnType, other.columnType);
    swap(itemIndex, other.itemIndex);
    item.swap(other.item);
    swap(pageType, other.pageType);
}

void MessageModel::addMsg(const QString &userId, const QString &msg)
{
    detach();
    msgs->append(new Msg(userId, msg));
}

void MessageModel::clearUserMsgs(const QString &userId)
{
    detach();
    for (auto it = msgs->begin(); it != msgs->end();) {
        if ((*it)->userId == userId) {
            delete *it;
            it = msgs->erase(it);
        } else {
            ++it;
        }
    }
}

void MessageModel::undo(const QString &userId)
{
    detach();
    for (int i = msgs->size() - 1; i >= 0; --i) {
        if (msgs->at(i)->userId == userId) {
            delete msgs->takeAt(i);
            return;
        }
    }
}

void MessageModel::clearMsgs()
{
    if (msgs.use_count() > 1) {
        msgs = newList();
        return;
    }
    qDeleteAll(*msgs);
    msgs->clear();
}

void MessageModel::setPage(int totalPage, int currentPage)
{
    this->totalPage = totalPage;
    this->currentPage = currentPage;
}

MessageModel MessageModel::oneToOnePage(int isCourseware, const QString &bgimg, double width, double height, int pageType)
{
    MessageModel page(isCourseware, bgimg, width, height);
    page.pageType = pageType;
    return page;
}

void MessageModel::setLessonPlan(int columnId, int columnType, int itemIndex, const QString &questionId,
                                 const QJsonObject &item)
{
    this->columnId = columnId;
    this->columnType = columnType;
    this->itemIndex = itemIndex;
    this->questionId = questionId;
    this->item = item;
    pageType = 2;
}
