// The previewer's page model: one page list per courseware and per
// lesson-plan column, the page commands and the local board messages.
#include "previewer/link/SocketHandler.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "Msg.h"

#include <QSignalSpy>
#include <QtTest>

using previewer::MessageLayerTiming;
using previewer::PreviewerPageStore;
using previewer::SocketHandler;
using previewer::StudentData;

namespace {
const QString kSelf = QStringLiteral("10002487");

// Fixes the network name so that the tests don't depend on the machine's interfaces; the other
// fields keep their defaults.
MessageLayerTiming timing()
{
    MessageLayerTiming t;
    t.networkName = [] { return QStringLiteral("eth0"); };
    return t;
}

// The number makes each stroke message distinct, so a test can tell which ones are left on a page.
QString trail(int n)
{
    return QStringLiteral("{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"n\":%1}}").arg(n);
}

// Builds a courseware message whose pictures are numbered from 0: docId "A" with 3 pages lists
// A/0.png to A/2.png. The page index in the text is fixed at "1", whatever the page count.
QString courware(const QString &docId, int pages)
{
    QStringList urls;
    for (int i = 0; i < pages; ++i)
        urls.append(QStringLiteral("\"http://127.0.0.1/%1/%2.png\"").arg(docId).arg(i));
    return "{\"domain\":\"draw\",\"command\":\"courware\",\"content\":{\"docId\":\"" + docId + "\",\"pageIndex\":\"1\",\"urls\":["
        + urls.join(',') + "]}}";
}

// The page is passed as text so that gotoIsClamped can also send values that aren't numbers or
// don't fit an int.
QString gotoPage(const QString &page)
{
    return "{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"" + page + "\"}}";
}

const QString kInsert = QStringLiteral("{\"domain\":\"page\",\"command\":\"insert\",\"content\":{}}");
// The plan id is 2^32 + 1, so cutting it to 32 bits would turn it into 1 and the column keys and
// the signal in lessonPlanColumns would no longer match.
const QString kLessonPlan = QStringLiteral(
    "{\"domain\":\"draw\",\"command\":\"lessonPlan\",\"content\":{\"planId\":\"4294967297\",\"columns\":["
    "{\"columnId\":\"1\",\"questions\":[\"q1\",\"q2\"]},{\"columnId\":\"2\",\"questions\":[\"q3\"]}]}}");
} // namespace

// Each test builds its own SocketHandler, but StudentData and TemporaryParameter are singletons
// shared by all of them. applyMessage plays a message as received from the given user, while
// queuedMessages shows what the handler's own actions would send.
class TestPageModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A spy can record a MessageModel argument, and a queued connection can carry one, only if
        // the type is registered beforehand.
        qRegisterMetaType<MessageModel>();
        StudentData *d = StudentData::getInstance();
        // The user and the teacher get the same id, so messages sent as kSelf count as the
        // teacher's as well as the user's own.
        d->m_selfInfo.userId = kSelf;
        d->m_teacher.userId = kSelf;
        d->m_address = QStringLiteral("127.0.0.1");
    }
    // The remembered pages live outside the handler. Without the clearing, courseware "A" could
    // open on the page an earlier test left it at, and goPage would stay in classroom mode after
    // the test that switches it on.
    void init()
    {
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_inClassroom = false;
        t->m_coursewarePageIndex.clear();
    }

    // Strokes drawn before any courseware must not be lost: the blank board becomes page 0 of the
    // first courseware, with both users' messages, and the pictures follow from page 1.
    void blankBoardTakenOverByTheFirstCourseware()
    {
        SocketHandler h(nullptr, timing());
        h.applyMessage(trail(1), kSelf);
        h.applyMessage(trail(2), "10");
        h.applyMessage(courware("A", 3), kSelf);
        QCOMPARE(h.currentCourseware(), QStringLiteral("A"));
        // One blank page and three pictures.
        QCOMPARE(h.pages().pages("A").size(), 4);
        QCOMPARE(h.pages().pages("A").at(0).msgCount(), 2);
        QCOMPARE(h.pages().pages("A").at(1).bgimg, QStringLiteral("http://127.0.0.1/A/0.png"));
        QCOMPARE(h.pages().pages("A").at(1).isCourseware, 1);
        QCOMPARE(h.currentPage(), 1);
        // The default list is moved, not copied, so its key is gone afterwards.
        QVERIFY(!h.pages().has("DEFAULT"));
        QCOMPARE(TemporaryParameter::gestance()->m_currentCoursewareId, QStringLiteral("A"));
        QCOMPARE(h.currentPlanId(), QStringLiteral("A"));
    }

    void switchingCoursewareRemembersThePage()
    {
        SocketHandler h(nullptr, timing());
        h.applyMessage(courware("A", 3), kSelf);
        h.applyMessage(gotoPage("2"), kSelf);
        h.applyMessage(courware("B", 2), kSelf);
        QCOMPARE(h.currentCourseware(), QStringLiteral("B"));
        QCOMPARE(h.currentPage(), 1);
        // B gets a blank page of its own before its two pictures, as the original board already
        // went to A.
        QCOMPARE(h.pages().pages("B").size(), 3);
        // A is already known, so it returns to page 2, where it was left, although this message
        // again says page index "1".
        h.applyMessage(courware("A", 3), kSelf);
        QCOMPARE(h.currentCourseware(), QStringLiteral("A"));
        QCOMPARE(h.currentPage(), 2);
        // Leaving B stored its page, just as leaving A did before.
        QCOMPARE(TemporaryParameter::gestance()->m_coursewarePageIndex.value("B"), 1);
        QCOMPARE(h.getCurrentCoursewarePage("B"), 1);
    }

    void gotoIsClamped_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("shown");
        // Three pages have the indexes 0 to 2, so 99 ends at 2 and -4 at 0.
        QTest::newRow("99 on three pages") << "99" << 2;
        QTest::newRow("-4") << "-4" << 0;
        QTest::newRow("not a number") << "x" << 0;
        // This is 2^32 + 1. Cut to 32 bits it would show page 1, and read as a large number it
        // would end at 2; 0 shows that it is treated like text that isn't a number.
        QTest::newRow("beyond 32 bits") << "4294967297" << 0;
        QTest::newRow("1") << "1" << 1;
    }
    void gotoIsClamped()
    {
        QFETCH(QString, page);
        QFETCH(int, shown);
        SocketHandler h(nullptr, timing());
        h.applyMessage(kInsert, kSelf);
        h.applyMessage(kInsert, kSelf);
        QCOMPARE(h.pages().pageCount(), 3);
        h.applyMessage(gotoPage(page), kSelf);
        QCOMPARE(h.currentPage(), shown);
    }

    void undoTakesOnlyTheOwnLastMessage()
    {
        SocketHandler h(nullptr, timing());
        h.applyMessage(trail(1), kSelf);
        h.applyMessage(trail(2), kSelf);
        h.applyMessage(trail(3), "10");
        // The newest message belongs to user "10", so undo has to step over it and remove
        // trail(2), the newest one of the user's own.
        h.undo();
        const MessageModel page = h.shownPage();
        QCOMPARE(page.msgCount(), 2);
        QCOMPARE(page.msgAt(0).msg, trail(1));
        QCOMPARE(page.msgAt(1).msg, trail(3));
    }

    void localCoursewareTakesThePageCountOfTheBlankBoard()
    {
        SocketHandler h(nullptr, timing());
        // Texts are queued only after this reset, so without it the queue checked below would stay
        // empty.
        h.resetPageModels();
        for (int i = 0; i < 3; ++i)
            h.applyMessage(kInsert, kSelf);
        QCOMPARE(h.pages().pages("DEFAULT").size(), 4);
        h.sendLocalMessage(courware("A", 1), true, false);
        QCOMPARE(h.queuedMessages().size(), 1);
        // The text went in with page index "1". The four blank pages keep the indexes 0 to 3, so
        // the first picture lands at 4 and the text is rewritten before it is queued.
        QVERIFY(h.queuedMessages().first().contains("\"pageIndex\":\"4\""));
    }

    void rememberedPage_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("expected");
        // Four pictures and the blank page make five pages, so index 3 exists. One picture makes
        // two pages, and there the highest index is 1.
        QTest::newRow("page 3 of five") << 4 << 3;
        QTest::newRow("page 3 of two") << 1 << 1;
    }
    void rememberedPage()
    {
        QFETCH(int, pages);
        QFETCH(int, expected);
        // A remembered page 3 counts only while the list is long enough.
        SocketHandler g(nullptr, timing());
        g.applyMessage(courware("X", pages), kSelf);
        // On the two-page list this goto is already clamped to 1; on the five-page list it stays
        // 3. Opening Y next makes X a courseware that has been left, so its page has to be looked
        // up.
        g.applyMessage(gotoPage("3"), kSelf);
        g.applyMessage(courware("Y", 1), kSelf);
        QCOMPARE(g.getCurrentCoursewarePage("X"), expected);
        // An unknown courseware answers 1, the page where a new one opens.
        QCOMPARE(g.getCurrentCoursewarePage("nothing"), 1);
    }

    void deletingACoursewarePageIsRefused()
    {
        SocketHandler h(nullptr, timing());
        // Needed for the empty queue below to mean a refusal: before the reset nothing would be
        // queued anyway.
        h.resetPageModels();
        h.applyMessage(courware("A", 2), kSelf);
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        h.deletePage();
        QCOMPARE(sync.count(), 1);
        // The refusal is told through this signal, with 12 as its first argument, and the page
        // list stays as it was.
        QCOMPARE(sync.at(0).at(0).toInt(), 12);
        QCOMPARE(h.queuedMessages(), QStringList());
        QCOMPARE(h.pages().pageCount(), 3);
    }

    void deletingTheOnlyPageLeavesABlankOne()
    {
        SocketHandler h(nullptr, timing());
        h.applyMessage(trail(1), kSelf);
        h.applyMessage("{\"domain\":\"page\",\"command\":\"delete\",\"content\":{}}", kSelf);
        // The list never becomes empty: the deleted page is replaced by a fresh one without the
        // old stroke, so there is still a page to show.
        QCOMPARE(h.pages().pageCount(), 1);
        QCOMPARE(h.shownPage().msgCount(), 0);
    }

    void localTextsLeaveOnlyAfterTheReset()
    {
        SocketHandler h(nullptr, timing());
        QSignalSpy draw(&h, &SocketHandler::sigDrawPage);
        QSignalSpy once(&h, &SocketHandler::sigOneStartClass);
        // Before the reset the new page is added and drawn locally, but no text is queued for it.
        h.addPage();
        QCOMPARE(h.pages().pageCount(), 2);
        QCOMPARE(draw.count(), 1);
        QCOMPARE(h.queuedMessages(), QStringList());
        h.resetPageModels();
        // The second reset checks that sigOneStartClass is raised just once per handler. The added
        // page is dropped, leaving one.
        h.resetPageModels();
        QCOMPARE(once.count(), 1);
        QCOMPARE(h.pages().pageCount(), 1);
        h.addPage();
        h.clearScreen();
        // The insert names page 0, the one shown when addPage was called. That call moved on to
        // the new page, so the clear names page 1.
        QCOMPARE(h.queuedMessages(),
                 (QStringList{"{\"domain\":\"page\",\"command\":\"insert\",\"content\":{\"page\":\"0\"}}",
                              "{\"domain\":\"draw\",\"command\":\"clear\",\"content\":{\"page\":\"1\"}}"}));
        h.picture("http://127.0.0.1/p.png", 0.5, 2);
        // Sizes are written as text with six decimals: 0.5 becomes "0.500000". The page index is
        // the shown page, 1.
        QCOMPARE(h.queuedMessages().last(),
                 QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"pageIndex\":\"1\","
                                "\"url\":\"http://127.0.0.1/p.png\",\"width\":\"0.500000\",\"height\":\"2.000000\"}}"));
        // The picture is put on the local page at once, besides being queued.
        QCOMPARE(h.shownPage().questionId, QStringLiteral("-2"));
        QCOMPARE(h.shownPage().width, 0.5);
    }

    void goPageOutsideTheClassroomIsLocal()
    {
        SocketHandler h(nullptr, timing());
        h.resetPageModels();
        h.applyMessage(kInsert, kSelf);
        QSignalSpy draw(&h, &SocketHandler::sigDrawPage);
        // Outside the classroom the page turns and is drawn at once, with nothing queued.
        h.goPage(0);
        QCOMPARE(h.currentPage(), 0);
        QCOMPARE(draw.count(), 1);
        // Two pages exist, so 5 is ignored. Unlike a received goto message, goPage doesn't clamp
        // to the last page.
        h.goPage(5);
        QCOMPARE(h.currentPage(), 0);
        QCOMPARE(h.queuedMessages(), QStringList());
        // The handler looks at this flag when goPage is called, so setting it after construction
        // is enough to make the next call queue a goto text.
        TemporaryParameter::gestance()->m_inClassroom = true;
        h.goPage(1);
        QCOMPARE(h.queuedMessages(), QStringList{"{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"1\"}}"});
        // An index out of range is dropped in the classroom too; the queue still holds just the
        // earlier text.
        h.goPage(-1);
        QCOMPARE(h.queuedMessages().size(), 1);
    }

    void lessonPlanColumns()
    {
        SocketHandler h(nullptr, timing());
        QSignalSpy column(&h, &SocketHandler::sigCurrentColumn);
        h.applyMessage(trail(1), kSelf);
        h.applyMessage(kLessonPlan, kSelf);
        // A column's key is the plan id and the column id joined by "|", which keeps equal column
        // ids of different plans apart.
        const QString first = QStringLiteral("4294967297|1");
        const QString second = QStringLiteral("4294967297|2");
        QVERIFY(PreviewerPageStore::isColumnKey(first));
        QCOMPARE(h.pages().pages(first).size(), 3); // the blank board and two questions
        QCOMPARE(h.pages().pages(first).at(1).questionId, QStringLiteral("q1"));
        QCOMPARE(h.pages().pages(second).size(), 2); // its own blank page and one question
        // The last column of the message is the one shown after the plan arrives.
        QCOMPARE(h.currentCourseware(), second);
        h.applyMessage("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"url\":\"u\",\"width\":\"1\",\"height\":\"1\"}}",
                       kSelf);
        QCOMPARE(h.shownPage().questionId, QStringLiteral("-1"));
        h.applyMessage("{\"domain\":\"draw\",\"command\":\"column\",\"content\":{\"planId\":\"4294967297\",\"columnId\":\"1\"}}",
                       kSelf);
        QCOMPARE(h.currentCourseware(), first);
        // The spy was in place before the lesson plan came, so a count of 1 also shows that the
        // plan itself didn't raise this signal.
        QCOMPARE(column.count(), 1);
        // The id must arrive whole, which takes a 64-bit long.
        QCOMPARE(column.at(0).at(0).value<long>(), 4294967297L);
        QCOMPARE(h.currentColumnId(), QStringLiteral("1"));
    }

    // These lists leave no picture or question page to open. Going to page 1, as a filled
    // courseware does, would point past a list that holds just a blank page.
    void emptyListsKeepThePageInside_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("courware without urls")
            << "{\"domain\":\"draw\",\"command\":\"courware\",\"content\":{\"docId\":\"9\",\"urls\":[]}}";
        QTest::newRow("lessonPlan without columns")
            << "{\"domain\":\"draw\",\"command\":\"lessonPlan\",\"content\":{\"planId\":\"1\",\"columns\":[]}}";
        QTest::newRow("column without questions")
            << "{\"domain\":\"draw\",\"command\":\"lessonPlan\",\"content\":{\"planId\":\"1\",\"columns\":[{\"columnId\":\"2\"}]}}";
    }
    void emptyListsKeepThePageInside()
    {
        QFETCH(QString, json);
        SocketHandler h(nullptr, timing());
        h.applyMessage(json, kSelf);
        QVERIFY(h.currentPage() < h.pages().pageCount());
        // A stroke sent afterwards must land on the page that is shown, which fails if the current
        // index and the list don't agree.
        h.applyMessage(trail(1), kSelf);
        QCOMPARE(h.shownPage().msgCount(), 1);
    }
};

// The page model needs no window, so a plain core application is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
