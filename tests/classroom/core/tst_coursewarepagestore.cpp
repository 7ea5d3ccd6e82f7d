// The page store on its own: page lists per courseware, the blank
// courseware's take-over, page turns, inserts and deletes, the saved page
// indexes and what the mirror is told. Steps are written as short commands.
#include "CoursewarePageStore.h"
#include "EngineFixture.h"

#include <QtTest>

using Deletion = CoursewarePageStore::Deletion;

// Each table row works on a store of its own, so rows can be added, removed or reordered without
// changing what the others expect.
class TestCoursewarePageStore : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void deletions_data();
    void deletions();
    void wireIds();
};

void TestCoursewarePageStore::steps_data()
{
    // "show X a,b": insertCoursewarePages; "known X n": showCourseware;
    // "turn n"; "insert"; "reset". Then the list on show, its id, the page
    // on show after clamping, and what the mirror heard.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("docks");
    QTest::addColumn<QStringList>("mirror");

    QTest::newRow("at the start") << QStringList() << "DEFAULT" << QStringList{"blank"} << 0 << QStringList{"DEFAULT"}
                                  << QStringList();
    // The blank page kept under DEFAULT moves to X, so DEFAULT leaves the id list and X holds
    // blank 0, a 1, b 2. The page on show becomes 1, the first image added.
    QTest::newRow("the first courseware takes the blank pages")
        << QStringList{"show X a,b"} << "X" << QStringList{"blank", "a", "b"} << 1 << QStringList{"X"}
        << QStringList{"dock X"};
    // X already took the blank page, so Y needs a new one. The page left behind in X is told to
    // the mirror before Y is announced.
    QTest::newRow("a second courseware starts with its own blank page")
        << QStringList{"show X a,b", "show Y c"} << "Y" << QStringList{"blank", "c"} << 1 << QStringList{"X", "Y"}
        << QStringList{"dock X", "index X 1", "dock Y"};
    // Going back with a given page tells dock X both before and after index X 2. The index of Y is
    // not told here, unlike in the next row.
    QTest::newRow("back to a known courseware at a page")
        << QStringList{"show X a,b", "show Y c", "known X 2"} << "X" << QStringList{"blank", "a", "b"} << 2
        << QStringList{"X", "Y"} << QStringList{"dock X", "index X 1", "dock Y", "dock X", "index X 2", "dock X"};
    // The turn tells index X 2 at once, and leaving X tells it again. The last step names X
    // without images, so X keeps its three pages and opens at the saved page 2.
    QTest::newRow("a known courseware comes back at its saved page")
        << QStringList{"show X a,b", "turn 2", "show Y c", "show X"} << "X" << QStringList{"blank", "a", "b"} << 2
        << QStringList{"X", "Y"}
        << QStringList{"dock X", "index X 2", "index X 2", "dock Y", "index Y 1", "dock X"};
    // The mirror hears 3, the page count, and neither the 99 asked for nor the 2 on show: clamping
    // to the last page comes afterwards.
    QTest::newRow("a turn beyond the last page shows the last")
        << QStringList{"show X a,b", "turn 99"} << "X" << QStringList{"blank", "a", "b"} << 2 << QStringList{"X"}
        << QStringList{"dock X", "index X 3"};
    QTest::newRow("a turn below 0 shows the first") << QStringList{"show X a,b", "turn -4"} << "X"
                                                    << QStringList{"blank", "a", "b"} << 0 << QStringList{"X"}
                                                    << QStringList{"dock X", "index X 0"};
    // The page on show is 1, so the new blank page lands at 2 and is shown, and b moves to 3. The
    // mirror is told nothing about an insert.
    QTest::newRow("an insert goes after the page on show")
        << QStringList{"show X a,b", "insert"} << "X" << QStringList{"blank", "a", "blank", "b"} << 2
        << QStringList{"X"} << QStringList{"dock X"};
    QTest::newRow("naming the blank courseware keeps its list")
        << QStringList{"show DEFAULT"} << "DEFAULT" << QStringList{"blank"} << 0 << QStringList{"DEFAULT"}
        << QStringList{"index DEFAULT 0", "dock DEFAULT"};
    // After the reset Z counts as a first courseware again and takes over the blank page, so X, Y
    // and DEFAULT are all missing from the id list.
    QTest::newRow("reset leaves only the blank courseware")
        << QStringList{"show X a,b", "show Y c", "reset", "show Z z"} << "Z" << QStringList{"blank", "z"} << 1
        << QStringList{"Z"} << QStringList{"dock X", "index X 1", "dock Y", "dock DEFAULT", "dock Z"};
}

void TestCoursewarePageStore::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, dock);
    QFETCH(QStringList, pages);
    QFETCH(int, current);
    QFETCH(QStringList, docks);
    QFETCH(QStringList, mirror);

    CoursewarePageStore store;
    QStringList heard;
    // Both callbacks write into one list, so the order of dock and index calls is checked as well
    // as their values.
    store.setMirror({[&heard](const QString &d) { heard << "dock " + d; },
                     [&heard](const QString &d, int i) { heard << QString("index %1 %2").arg(d).arg(i); }});
    for (const QString &step : steps) {
        const QStringList w = step.split(' ');
        // A "show" without a third word passes an empty image list, which is how a row returns to
        // a courseware without adding pages.
        if (w.at(0) == "show")
            store.insertCoursewarePages(w.size() > 2 ? w.at(2).split(',') : QStringList(), w.at(1));
        else if (w.at(0) == "known")
            store.showCourseware(w.at(1), w.at(2).toInt());
        else if (w.at(0) == "turn")
            store.turnTo(w.at(1).toInt());
        else if (w.at(0) == "insert")
            store.insertPageAfterCurrent();
        else if (w.at(0) == "reset")
            store.reset();
    }
    // This call comes before currentPage is read because the table holds the page number after
    // clamping.
    QVERIFY(store.clampedPage());
    QCOMPARE(store.currentDockId(), dock);
    QCOMPARE(EngineFixture::backgrounds(store.pages(dock)), pages);
    QCOMPARE(store.currentPage(), current);
    QCOMPARE(store.dockIds(), docks);
    QCOMPARE(heard, mirror);
    // The page on show carries its own position and the length of its list: after "turn 99" that
    // is page 2 of a total of 3.
    const MessageModel shown = store.shownPage();
    QCOMPARE(shown.getCurrentPage(), current);
    QCOMPARE(shown.getTotalPage(), pages.size());
}

void TestCoursewarePageStore::deletions_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<int>("page");
    // The outcome is stored as an int, so the table needs only a built-in column type.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("current");
    // Deleting the only page puts a new blank one in its place, so the list does not become empty.
    QTest::newRow("the only blank page is replaced")
        << QStringList() << 0 << int(Deletion::Replaced) << QStringList{"blank"} << 0;
    QTest::newRow("an image page is refused")
        << QStringList{"a", "b"} << 1 << int(Deletion::Refused) << QStringList{"blank", "a", "b"} << 1;
    // With the blank page gone, a moves from 1 to 0 and is the page on show, as the current number
    // stays 0.
    QTest::newRow("the first blank page") << QStringList{"a", "b"} << 0 << int(Deletion::Removed)
                                          << QStringList{"a", "b"} << 0;
}

void TestCoursewarePageStore::deletions()
{
    QFETCH(QStringList, urls);
    QFETCH(int, page);
    QFETCH(int, outcome);
    QFETCH(QStringList, after);
    QFETCH(int, current);
    CoursewarePageStore store;
    if (!urls.isEmpty())
        store.insertCoursewarePages(urls, "X");
    // Inserting images leaves page 1 on show, so the row's page has to be set after the insert.
    store.turnTo(page);
    MessageModel *shown = store.clampedPage();
    // The stroke marks the old page: if the store kept that page and still answered Replaced, the
    // message check at the end would fail.
    shown->addMsg("1003", "stroke");
    QCOMPARE(int(store.deleteCurrentPage()), outcome);
    QCOMPARE(EngineFixture::backgrounds(store.pages(store.currentDockId())), after);
    QCOMPARE(store.currentPage(), current);
    // A replacing page is new, and an inserted page's courseware type is empty.
    if (outcome == int(Deletion::Replaced)) {
        QVERIFY(store.clampedPage()->getMsgs().isEmpty());
        QCOMPARE(store.clampedPage()->currentCoursewareType, QString());
    }
}

void TestCoursewarePageStore::wireIds()
{
    // The blank courseware is DEFAULT inside the store and 000000 in messages; other ids, such as
    // X, pass through unchanged in both directions.
    QCOMPARE(CoursewarePageStore::listId("000000"), QString("DEFAULT"));
    QCOMPARE(CoursewarePageStore::listId("X"), QString("X"));
    QCOMPARE(CoursewarePageStore::wireId("DEFAULT"), QString("000000"));
    QCOMPARE(CoursewarePageStore::wireId("X"), QString("X"));
    // The constructor argument becomes the courseware type of image pages. Page 0 of X is the
    // blank page it took over, so the image to look at is page 1.
    CoursewarePageStore teacher(QStringLiteral("2"));
    teacher.insertCoursewarePages({"a"}, "X");
    QCOMPARE(teacher.pages("X").at(1).currentCoursewareType, QString("2"));
}

QTEST_GUILESS_MAIN(TestCoursewarePageStore)
#include "tst_coursewarepagestore.moc"
