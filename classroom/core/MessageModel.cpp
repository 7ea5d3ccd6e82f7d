/*
 * Keeps a board page's messages in a Store that copies of the page share, each copy counting how
 * many of the leading cells belong to it. Copying a page thus copies a pointer and a count, not
 * the messages. Adding claims the next free cell atomically or moves to a new store; removing
 * builds a new store from the entries that stay. An Entry turns its compact text into a Msg when a
 * reader first asks, through msgAt(), getMsgs() or the filter of keepOnly().
 */
#include "MessageModel.h"

#include "Msg.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Guards the making of an Entry's Msg: copies of a page may be read on more
// than one thread.
QBasicMutex g_making;

// A kept message. A page keeps every stroke of a lesson for its redraws,
// most never read again: until it is read, a text of ASCII only (what the
// boards send) is kept in one byte a character. Once read it is a Msg for
// good, since readers hold on to it.
class Entry
{
public:
    Entry(const QString &userId, const QString &text) : m_userId(userId)
    {
        if (isAscii(text))
            m_ascii = text.toLatin1();
        else
            m_msg.store(new Msg(userId, text));
    }
    ~Entry() { delete m_msg.load(); }
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;

    const QString &userId() const { return m_userId; }

    // The first check needs no lock: its acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished Msg. The second check, under the lock, catches
    // a Msg made by another thread in between; without it two could be made and readers would hold
    // different objects.
    const Msg &msg() const
    {
        if (Msg *made = m_msg.load(std::memory_order_acquire))
            return *made;
        QMutexLocker lock(&g_making);
        if (Msg *made = m_msg.load(std::memory_order_relaxed))
            return *made;
        auto *made = new Msg(m_userId, QString::fromLatin1(m_ascii.constData(), m_ascii.size()));
        m_ascii = QByteArray();
        m_msg.store(made, std::memory_order_release);
        return *made;
    }

    // Compares without making a Msg, so unread entries stay compact. The lock covers both entries
    // for the whole comparison; otherwise msg() on another thread could empty m_ascii while it is
    // being read.
    bool sameText(const Entry &other) const
    {
        QMutexLocker lock(&g_making);
        const Msg *mine = m_msg.load(std::memory_order_relaxed);
        const Msg *theirs = other.m_msg.load(std::memory_order_relaxed);
        if (mine && theirs)
            return mine->msg == theirs->msg;
        if (mine)
            return mine->msg == QLatin1String(other.m_ascii.constData(), other.m_ascii.size());
        if (theirs)
            return theirs->msg == QLatin1String(m_ascii.constData(), m_ascii.size());
        return m_ascii == other.m_ascii;
    }

private:
    static bool isAscii(const QString &text)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                return false;
        }
        return true;
    }

    QString m_userId;
    mutable QByteArray m_ascii;  // until the Msg is made
    // Null means the text is still in m_ascii. Once set, the pointer stays the same until the
    // destructor deletes the Msg, so a reference lasts as long as its entry.
    mutable std::atomic<Msg *> m_msg{nullptr};
};

} // namespace

// Room for `capacity` messages; `used` of them are taken. Cells are written
// once, by the copy that took them, and read only by copies made after that.
class MessageModel::Store
{
public:
    explicit Store(int capacity) : capacity(capacity), cells(new std::shared_ptr<Entry>[size_t(capacity)]) {}
    const int capacity;
    // Cells claimed so far by whichever copies; a page whose m_count is lower has been overtaken
    // and cannot add here.
    std::atomic<int> used{0};
    std::unique_ptr<std::shared_ptr<Entry>[]> cells;
};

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
    : m_store(other.m_store)
    , m_count(other.m_count)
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

// Swapping with a freshly built blank page leaves the source valid and without messages.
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

// The source receives this page's former contents, which live on until it is destroyed or changed.
MessageModel &MessageModel::operator=(MessageModel &&other) noexcept
{
    swap(other);
    return *this;
}

MessageModel::~MessageModel() = default;

void MessageModel::swap(MessageModel &other) noexcept
{
    using std::swap;
    m_store.swap(other.m_store);
    swap(m_count, other.m_count);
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
    auto added = std::make_shared<Entry>(userId, msg);
    if (m_store && m_count < m_store->capacity) {
        int expected = m_count;
        // Succeeds only while used equals this page's count. Example: pages A and B both count 3
        // and used is 3. A adds: used becomes 4 and the message goes to cell 3. B then expects 3,
        // finds 4 and builds its own store below, so A's cell is not overwritten.
        if (m_store->used.compare_exchange_strong(expected, m_count + 1)) {
            m_store->cells[size_t(m_count)] = std::move(added);
            ++m_count;
            return;
        }
    }
    // Full, or another copy has added here first: an own store with room to grow.
    auto store = std::make_shared<Store>(qMax(16, 2 * (m_count + 1)));
    // Entries are shared, not duplicated, so references to their Msgs stay valid. A full store of
    // 16 is followed by one of 2 * 17 = 34 cells, which keeps this copying rare as a page grows.
    for (int i = 0; i < m_count; ++i)
        store->cells[size_t(i)] = m_store->cells[size_t(i)];
    store->cells[size_t(m_count)] = std::move(added);
    store->used.store(m_count + 1);
    m_store = std::move(store);
    ++m_count;
}

QList<const Msg *> MessageModel::getMsgs() const
{
    QList<const Msg *> out;
    out.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        out.append(&m_store->cells[size_t(i)]->msg());
    return out;
}

const Msg &MessageModel::msgAt(int index) const
{
    Q_ASSERT(index >= 0 && index < m_count);
    return m_store->cells[size_t(index)]->msg();
}

// Compares texts only, not user ids; an empty older page matches every page. Shared entries are
// recognised by pointer, so only messages added separately need a text comparison. Past the count
// check, a non-empty older page means that both stores exist.
bool MessageModel::startsWith(const MessageModel &older) const
{
    if (older.m_count > m_count)
        return false;
    // Cells below both counts of one store are the same messages.
    if (older.m_store == m_store)
        return true;
    for (int i = 0; i < older.m_count; ++i) {
        const std::shared_ptr<Entry> &mine = m_store->cells[size_t(i)];
        const std::shared_ptr<Entry> &theirs = older.m_store->cells[size_t(i)];
        if (mine != theirs && !mine->sameText(*theirs))
            return false;
    }
    return true;
}

// Puts the entries that pass into a new store in their old order; the old store stays untouched
// for copies that share it. Calling keep() makes a Msg of every entry of the page.
void MessageModel::keepOnly(const std::function<bool(int, const Msg &)> &keep)
{
    if (!m_count)
        return;
    auto store = std::make_shared<Store>(qMax(16, m_count));
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        const std::shared_ptr<Entry> &m = m_store->cells[size_t(i)];
        if (keep(i, m->msg()))
            store->cells[size_t(kept++)] = m;
    }
    store->used.store(kept);
    m_store = std::move(store);
    m_count = kept;
}

void MessageModel::clearUserMsgs(const QString &userId)
{
    keepOnly([&userId](int, const Msg &m) { return m.userId != userId; });
}

void MessageModel::undo(const QString &userId)
{
    // Searches from the end. With owners a, b, a, b and an undo for a, i is 2: entries 0, 1 and 3
    // go to cells 0, 1 and 2, and used becomes 3. If the user has no message, the page keeps its
    // store.
    for (int i = m_count - 1; i >= 0; --i) {
        if (m_store->cells[size_t(i)]->userId() == userId) {
            // By index alone: the other texts stay unread.
            auto store = std::make_shared<Store>(qMax(16, m_count));
            for (int k = 0, to = 0; k < m_count; ++k) {
                if (k != i)
                    store->cells[size_t(to++)] = m_store->cells[size_t(k)];
            }
            store->used.store(m_count - 1);
            m_store = std::move(store);
            --m_count;
            return;
        }
    }
}

void MessageModel::clearMsgs()
{
    // Only this copy lets go of the store; its next addMsg() makes a new one.
    m_store.reset();
    m_count = 0;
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
