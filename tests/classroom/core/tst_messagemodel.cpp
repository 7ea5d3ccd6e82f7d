/*
 * Checks MessageModel, a page of messages with copy-on-change behaviour, and the choice of a
 * network name in TemporaryParameter. Most page tests write a page as a short "user:text" string,
 * build it with pageOf, change it or a copy, and compare what contents gives back. Others compare
 * message addresses, because copies must share their stored messages while a change to one page
 * stays invisible in the others. The tests build their own pages and do not depend on one
 * another's order.
 */
#include "MessageModel.h"
#include "Msg.h"
#include "classroom/core/TemporaryParameter.h"

#include <QtTest>

#include <thread>
#include <vector>

// Lets QVector<InterfaceInfo> serve as a test data column. It has to stand before the first use of
// that type in addColumn or QFETCH.
Q_DECLARE_METATYPE(TemporaryParameter::InterfaceInfo)

namespace {

// "u:m" pairs of a page, oldest first.
QString contents(const MessageModel &page)
{
    QStringList out;
    for (const Msg *m : page.getMsgs())
        out << m->userId + ':' + m->msg;
    return out.join(' ');
}

// The reverse of contents(): "t1:a temp:b" becomes two messages. User ids and texts must hold no
// space or colon, since both act as separators.
MessageModel pageOf(const QString &layout)
{
    MessageModel page;
    // Skipping empty parts turns "" into an empty page. Otherwise it would yield one part without
    // a colon, and p.at(1) would be out of range.
    for (const QString &pair : layout.split(' ', Qt::SkipEmptyParts)) {
        const QStringList p = pair.split(':');
        page.addMsg(p.at(0), p.at(1));
    }
    return page;
}

} // namespace

// Keeps no members; what a test needs is local to it or comes from its data rows.
class TestMessageModel : public QObject
{
    Q_OBJECT
private slots:
    void removal_data();
    void removal();
    void copiesAreDeep();
    void copiesThatBothGrowStayApart();
    void copiesShareUntilOneChanges();
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void firstReadsOnThreadsMeetOneMessage();
    void lessonPlanPage();
    void carriedMembersSurviveCopies();
    void moveLeavesAValidPage();
    void networkName_data();
    void networkName();
};

// clear removes a user's messages wherever they stand and keeps the order of the rest. undo
// removes the latest one of that user, even when others have written since: two undos for s1 on
// "s1:1 t1:2 s1:3" take 3, then 1, and leave "t1:2".
void TestMessageModel::removal_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("after");

    QTest::newRow("clear temp: leading pair and later ones")
        << "temp:1 temp:2 t1:3 temp:4 s1:5" << "clear" << "temp" << "t1:3 s1:5";
    QTest::newRow("clear unknown user") << "t1:1 s1:2" << "clear" << "x" << "t1:1 s1:2";
    QTest::newRow("clear everything of one user") << "s1:1 s1:2" << "clear" << "s1" << "";
    QTest::newRow("undo: latest of that user, later ones of others stay")
        << "s1:1 t1:2 s1:3 t1:4 t1:5" << "undo" << "s1" << "s1:1 t1:2 t1:4 t1:5";
    QTest::newRow("undo twice goes further back") << "s1:1 t1:2 s1:3" << "undo2" << "s1" << "t1:2";
    QTest::newRow("undo without a message of that user") << "t1:1" << "undo" << "s1" << "t1:1";
    QTest::newRow("undo on an empty page") << "" << "undo" << "s1" << "";
    QTest::newRow("clear all") << "t1:1 s1:2" << "clearAll" << "" << "";
}

void TestMessageModel::removal()
{
    QFETCH(QString, before);
    QFETCH(QString, operation);
    QFETCH(QString, userId);
    QFETCH(QString, after);
    MessageModel page = pageOf(before);
    if (operation == "clear") {
        page.clearUserMsgs(userId);
    } else if (operation == "undo") {
        page.undo(userId);
    } else if (operation == "undo2") {
        page.undo(userId);
        page.undo(userId);
    } else {
        // Names without a branch of their own end up here, so a new operation in the data needs a
        // branch above.
        page.clearMsgs();
    }
    QCOMPARE(contents(page), after);
}

void TestMessageModel::copiesAreDeep()
{
    MessageModel original = pageOf("t1:a temp:b");

    MessageModel copy(original);
    // Adds and removes on the copy, because either kind of change could reach the original if the
    // store were still shared.
    copy.addMsg("s1", "c");
    copy.clearUserMsgs("temp");
    QCOMPARE(contents(original), QStringLiteral("t1:a temp:b"));
    QCOMPARE(contents(copy), QStringLiteral("t1:a s1:c"));

    MessageModel assigned;
    // Gives the target a message of its own, which the assignment has to replace and not keep.
    assigned.addMsg("x", "gone");
    assigned = original;
    original.undo("temp");
    QCOMPARE(contents(assigned), QStringLiteral("t1:a temp:b"));

    // A copy must outlive the page it came from.
    MessageModel *shortLived = new MessageModel(pageOf("t1:kept"));
    const MessageModel survivor = *shortLived;
    delete shortLived;
    QCOMPARE(contents(survivor), QStringLiteral("t1:kept"));

    // Both elements come from the same page, so a change to the first must not show in the second.
    QList<MessageModel> pages{survivor, survivor};
    pages[0].addMsg("s2", "only-first");
    QCOMPARE(contents(pages[1]), QStringLiteral("t1:kept"));

    assigned = assigned;  // self-assignment keeps the messages
    QCOMPARE(contents(assigned), QStringLiteral("t1:a temp:b"));
}

void TestMessageModel::copiesThatBothGrowStayApart()
{
    // Past the first store's room as well, so both grow into stores of their own.
    MessageModel original = pageOf("t1:a t1:b");
    MessageModel first(original);
    MessageModel second(original);
    QStringList firstExpected{"t1:a", "t1:b"}, secondExpected = firstExpected;
    // The two copies grow in turn from the same two messages: first gets 40 more, second gets 14
    // (0, 3, up to 39). They end at 42 and 16.
    for (int i = 0; i < 40; ++i) {
        first.addMsg("f", QString::number(i));
        firstExpected << "f:" + QString::number(i);
        if (i % 3 == 0) {
            second.addMsg("s", QString::number(i));
            secondExpected << "s:" + QString::number(i);
        }
    }
    QCOMPARE(contents(original), QStringLiteral("t1:a t1:b"));
    QCOMPARE(contents(first), firstExpected.join(' '));
    QCOMPARE(contents(second), secondExpected.join(' '));
    QCOMPARE(first.msgCount(), firstExpected.size());
    // Index 2 is the first place behind the shared messages, where both copies put their own text.
    // It must still be the one second added.
    QCOMPARE(second.msgAt(2).msg, QStringLiteral("0"));

    // A copy of a grown copy, then removals on either side.
    MessageModel third(first);
    first.undo("f");
    third.addMsg("x", "y");
    QCOMPARE(third.msgCount(), firstExpected.size() + 1);
    QCOMPARE(first.msgCount(), firstExpected.size() - 1);
    // The original grows last. It still counts two messages, so its new one becomes its third,
    // whatever the copies have put there.
    original.addMsg("o", "z");
    QCOMPARE(contents(original), QStringLiteral("t1:a t1:b o:z"));
    QCOMPARE(contents(second), secondExpected.join(' '));
}

void TestMessageModel::copiesShareUntilOneChanges()
{
    // getMsgs() returns pointers, so comparing the lists compares addresses and not texts.
    const MessageModel original = pageOf("t1:a t2:b");
    MessageModel copy(original);
    QCOMPARE(copy.getMsgs(), original.getMsgs());  // the same messages, not copies
    copy.addMsg("s1", "c");
    // Messages never change once added, so the grown copy still shares the old ones.
    QCOMPARE(copy.getMsgs().mid(0, 2), original.getMsgs());
    QCOMPARE(contents(original), QStringLiteral("t1:a t2:b"));
    QCOMPARE(contents(copy), QStringLiteral("t1:a t2:b s1:c"));
}

// The rows aim at places where a compact text store could lose something. 0x7F is the last ASCII
// character and 0x80 the first that needs two UTF-8 bytes. A lone surrogate has no valid UTF-8
// form, and an inner zero ends a C string early.
void TestMessageModel::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("stroke") << QStringLiteral(
        "{\"command\":\"trail\",\"content\":{\"color\":\"ff0000\",\"trail\":[{\"x\":\"0.1\",\"y\":\"0.2\"}]},\"domain\":\"draw\"}");
    QTest::newRow("last ascii") << QStringLiteral("a\x7f");
    QTest::newRow("first past ascii") << QString::fromUtf8("a\xc2\x80");
    QTest::newRow("text shape") << QString::fromUtf8("{\"text\":\"\xe4\xbd\xa0\xe5\xa5\xbd\"}");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800));
    QTest::newRow("inner zero") << QString::fromLatin1("a\0b", 3);
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("null") << QString();
}

void TestMessageModel::textsComeBackExactly()
{
    QFETCH(QString, text);
    MessageModel page;
    page.addMsg("u", text);
    // A second message behind the first shows that the end of the first text is kept exactly.
    page.addMsg("u", "after");
    const MessageModel copy(page);
    const Msg *first = &copy.msgAt(0);
    QCOMPARE(first->msg, text);
    // A null and an empty QString compare equal, so the difference needs a check of its own.
    QCOMPARE(first->msg.isNull(), text.isNull());
    QCOMPARE(first->msg.size(), text.size());
    QCOMPARE(first->userId, QStringLiteral("u"));
    // Read again, through either copy: the same message.
    QCOMPARE(&page.msgAt(0), first);
    QCOMPARE(page.getMsgs().at(0), first);

    // Pages of their own store: read against unread, unread against unread.
    MessageModel same;
    same.addMsg("v", text);
    // The user ids differ, "u" against "v", and page has one message more. startsWith must go by
    // the texts and accept a shorter page as the beginning.
    QVERIFY(page.startsWith(same));
    MessageModel unread;
    unread.addMsg("w", text);
    QVERIFY(same.startsWith(unread));
    MessageModel other;
    other.addMsg("u", text + QLatin1Char('x'));
    // One extra character at the end must be enough to make the pages differ, in both directions.
    QVERIFY(!page.startsWith(other));
    QVERIFY(!other.startsWith(same));
    QCOMPARE(same.msgAt(0).msg, text);
}

// Four threads read the same 500 messages for the first time, at once and through copies of their
// own. They must all get the same Msg object for an index; if two threads built one each, the
// addresses would differ.
void TestMessageModel::firstReadsOnThreadsMeetOneMessage()
{
    MessageModel page;
    for (int i = 0; i < 500; ++i)
        page.addMsg("u", QStringLiteral("{\"n\":%1}").arg(i));
    // Sized before the threads start and not changed afterwards, so the references they hold stay
    // valid. A thread writes to its own vector only, which needs no lock.
    std::vector<std::vector<const Msg *>> seen(4);
    std::vector<std::thread> readers;
    for (auto &out : seen)
        readers.emplace_back([&page, &out] {
            const MessageModel mine(page);
            for (int i = 0; i < mine.msgCount(); ++i)
                out.push_back(&mine.msgAt(i));
        });
    // Joining comes before the checks, both because the vectors are read there and because a
    // failing QCOMPARE would return past threads still running.
    for (std::thread &t : readers)
        t.join();
    for (int i = 0; i < page.msgCount(); ++i) {
        QCOMPARE(page.msgAt(i).msg, QStringLiteral("{\"n\":%1}").arg(i));
        // The readers' copies are gone by now. The addresses still match because the messages
        // belong to the store that page keeps alive.
        for (const auto &out : seen)
            QCOMPARE(out.at(size_t(i)), &page.msgAt(i));
    }
}

void TestMessageModel::lessonPlanPage()
{
    // A page outside a lesson plan has -1 for both column members. setLessonPlan below fills in
    // the column and item and moves pageType from 1 to 2.
    MessageModel page = MessageModel::oneToOnePage(1, QString(), 1.0, 1.0, 1);
    QCOMPARE(page.pageType, 1);
    QCOMPARE(page.columnId, -1);
    QCOMPARE(page.columnType, -1);
    QCOMPARE(page.itemIndex, 0);
    page.setLessonPlan(7, 0, 2, QStringLiteral("q9"), QJsonObject{{"id", 3}});
    QCOMPARE(page.pageType, 2);
    const MessageModel copy = page;
    QCOMPARE(copy.columnId, 7);
    QCOMPARE(copy.itemIndex, 2);
    QCOMPARE(copy.questionId, QStringLiteral("q9"));
    QCOMPARE(copy.item.value("id").toInt(), 3);
}

// A member added to the class but forgotten in its copy operations would come back with its
// default. The values set here differ from the defaults of a blank page checked at the end, so
// such a loss shows.
void TestMessageModel::carriedMembersSurviveCopies()
{
    MessageModel page(1, "http://img/1.png", 0.5, 0.25, "q7", "2", 0.3, true);
    // The total comes first and the current page second; the getters below would reveal a swap.
    page.setPage(12, 4);
    page.reservedIndex = 3;
    page.reservedText = "r";
    page.reservedNumber = 9;
    page.questionData = QJsonObject{{"id", "q7"}};
    page.offsetX = 0.1;
    page.zoomRate = 2.0;

    // Goes through a QVariant, so the page is copied in and out again as it would be when passed
    // as a variant.
    const MessageModel c = QVariant::fromValue(page).value<MessageModel>();
    QCOMPARE(c.isCourseware, 1);
    QCOMPARE(c.bgimg, QStringLiteral("http://img/1.png"));
    QCOMPARE(c.width, 0.5);
    QCOMPARE(c.height, 0.25);
    QCOMPARE(c.questionId, QStringLiteral("q7"));
    QCOMPARE(c.currentCoursewareType, QStringLiteral("2"));
    QCOMPARE(c.offsetY, 0.3);
    QCOMPARE(c.reservedFlag, true);
    QCOMPARE(c.getTotalPage(), 12);
    QCOMPARE(c.getCurrentPage(), 4);
    QCOMPARE(c.reservedIndex, 3);
    QCOMPARE(c.reservedText, QStringLiteral("r"));
    QCOMPARE(c.reservedNumber, 9);
    QCOMPARE(c.questionData.value("id").toString(), QStringLiteral("q7"));
    QCOMPARE(c.offsetX, 0.1);
    QCOMPARE(c.zoomRate, 2.0);

    const MessageModel blank;
    QCOMPARE(blank.reservedIndex, -1);
    // The default here is the text "-1", not an empty string.
    QCOMPARE(blank.reservedText, QStringLiteral("-1"));
    QCOMPARE(blank.currentCoursewareType, QStringLiteral("1"));
    QCOMPARE(blank.width, 1.0);
    QCOMPARE(blank.zoomRate, 1.0);
}

// After a move the source must be empty and ready for use: adding to it gives "s1:b" alone,
// without the old "t1:a". The move assignment must then replace what the target held.
void TestMessageModel::moveLeavesAValidPage()
{
    MessageModel from = pageOf("t1:a");
    MessageModel to(std::move(from));
    QCOMPARE(contents(to), QStringLiteral("t1:a"));
    from.addMsg("s1", "b");  // a moved-from page is still usable
    QCOMPARE(contents(from), QStringLiteral("s1:b"));
    to = std::move(from);
    QCOMPARE(contents(to), QStringLiteral("s1:b"));
}

void TestMessageModel::networkName_data()
{
    using I = TemporaryParameter::InterfaceInfo;
    QTest::addColumn<QVector<TemporaryParameter::InterfaceInfo>>("interfaces");
    QTest::addColumn<QString>("name");
    // The values in braces are the name, then valid, running and loop-back. The first entry that
    // is valid, running and not loop-back wins; here eth0 is not running, so the name stays empty.
    QTest::newRow("only loop-back runs") << QVector<I>{{"lo", true, true, true}, {"eth0", true, false, false}}
                                         << "";
    QTest::newRow("first running non-loop-back")
        << QVector<I>{{"lo", true, true, true}, {"wlan0", true, true, false}, {"eth0", true, true, false}}
        << "wlan0";
    QTest::newRow("invalid skipped") << QVector<I>{{"bad", false, true, false}, {"eth1", true, true, false}}
                                     << "eth1";
    // The characters are taken out and not replaced: "e#th\n0" becomes "eth0".
    QTest::newRow("cleaned of # and line feeds") << QVector<I>{{"e#th\n0", true, true, false}} << "eth0";
    QTest::newRow("none") << QVector<I>{} << "";
}

void TestMessageModel::networkName()
{
    QFETCH(QVector<TemporaryParameter::InterfaceInfo>, interfaces);
    QFETCH(QString, name);
    // The interfaces are passed in as a list, so the result does not depend on the machine the
    // test runs on.
    QCOMPARE(TemporaryParameter::pickNetworkName(interfaces), name);
}

QTEST_GUILESS_MAIN(TestMessageModel)
#include "tst_messagemodel.moc"
