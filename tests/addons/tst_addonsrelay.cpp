// The courseware relay as its host sees it: the page split into four
// signals, every relay re-emitting its arguments, the registered instance.
#include "LuCoursewareManager.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Call = std::function<void(LuCoursewareManager *)>;
// Lets a Call be stored in a QVariant, which addColumn<Call>() and QFETCH(Call, ...) both rely on.
Q_DECLARE_METATYPE(Call)

class TestAddonsRelay : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and after each data row, so no row inherits the
    // registered instance of the one before.
    void cleanup() { LuCoursewareManager::release(); }

    void drawPage_data();
    void drawPage();
    void relays_data();
    void relays();
    void signalsWithoutRelay();
    void registration();
};

void TestAddonsRelay::drawPage_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("questionId");
    // Expected to be true only when both the url and the question id are non-empty; the four rows
    // cover each combination.
    QTest::addColumn<bool>("longImage");
    QTest::newRow("url and question") << "http://127.0.0.1/p1.png" << "q7" << true;
    QTest::newRow("url without question") << "http://127.0.0.1/p1.png" << "" << false;
    QTest::newRow("question without url") << "" << "q7" << false;
    QTest::newRow("empty page") << "" << "" << false;
}

void TestAddonsRelay::drawPage()
{
    QFETCH(QString, url);
    QFETCH(QString, questionId);
    LuCoursewareManager *relay = LuCoursewareManager::getInstance();
    // Filled by the lambdas below. They run inside sendSigDrawPage(), so the list is complete when
    // that call returns. They hold references to these locals, so the relay must not emit these
    // signals after this function ends.
    QStringList order;
    QVariantList sendUrl;
    connect(relay, &LuCoursewareManager::sigOffsetY, this, [&](double y) {
        order << "sigOffsetY";
        // A failed QCOMPARE returns from the lambda only, but the row is still marked as failed.
        QCOMPARE(y, 0.25);
    });
    connect(relay, &LuCoursewareManager::sigSendUrl, this,
            [&](QString u, double w, double h, bool longImg, QString q) {
                order << "sigSendUrl";
                sendUrl = {u, w, h, longImg, q};
            });
    connect(relay, &LuCoursewareManager::sigCurrentPage, this, [&](int p) { order << QStringLiteral("sigCurrentPage %1").arg(p); });
    connect(relay, &LuCoursewareManager::sigTotalPage, this, [&](int t) { order << QStringLiteral("sigTotalPage %1").arg(t); });
    MessageModel page(1, url, 0.5, 2.0, questionId);
    // The total comes first, then the current page: 5 and 3 give "sigCurrentPage 3" and
    // "sigTotalPage 5" below.
    page.setPage(5, 3);
    page.offsetY = 0.25;
    relay->sendSigDrawPage(page);
    // The order matters as well as the count: the offset comes before the url, and the page
    // numbers follow.
    QCOMPARE(order, (QStringList{"sigOffsetY", "sigSendUrl", "sigCurrentPage 3", "sigTotalPage 5"}));
    QCOMPARE(sendUrl.size(), 5);
    QCOMPARE(sendUrl.at(0).toString(), url);
    QCOMPARE(sendUrl.at(1).toDouble(), 0.5);
    QCOMPARE(sendUrl.at(2).toDouble(), 2.0);
    QTEST(sendUrl.at(3).toBool(), "longImage");
    QCOMPARE(sendUrl.at(4).toString(), questionId);
}

void TestAddonsRelay::relays_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("arguments");
    const QJsonObject info{{"docId", "D1"}, {"page", 2}};
    // The arguments are later compared as QVariants, so their types should match the signal's
    // parameters. The signal text keeps the leading "2" that SIGNAL() adds.
    auto row = [](const char *name, Call call, const char *signal, QVariantList args) {
        QTest::newRow(name) << call << QByteArray(signal) << args;
    };
    using M = LuCoursewareManager;
    row("sendSigAnimationInfo", [](M *m) { m->sendSigAnimationInfo(4, 2); }, SIGNAL(sigAnimationInfo(int, int)), {4, 2});
    // Wider than 32 bits: nothing is cut on the way.
    row("sendSigCurrentColumn", [](M *m) { m->sendSigCurrentColumn(5000000000L, 7L); }, SIGNAL(sigCurrentColumn(long, long)),
        {QVariant::fromValue(5000000000L), QVariant::fromValue(7L)});
    row("sendSigCurrentCourseId", [](M *m) { m->sendSigCurrentCourseId("c9"); }, SIGNAL(sigCurrentCourseId(QString)), {"c9"});
    // A const char * is turned into a QString as UTF-8, so this source file must stay saved in
    // UTF-8.
    row("sendSigCurrentDocName", [](M *m) { m->sendSigCurrentDocName("课件"); }, SIGNAL(sigCurrentDocName(QString)), {"课件"});
    row("sendSigCurrentQuestionId", [](M *m) { m->sendSigCurrentQuestionId("p", "c", "q", 0.5, true); },
        SIGNAL(sigCurrentQuestionId(QString, QString, QString, double, bool)), {"p", "c", "q", 0.5, true});
    row("sendSigDocLayout", [](M *m) { m->sendSigDocLayout(2); }, SIGNAL(sigDocLayout(int)), {2});
    row("sendSigEnterOrSync", [](M *m) { m->sendSigEnterOrSync(3); }, SIGNAL(sigEnterOrSync(int)), {3});
    // An empty list means that the signal must arrive with no arguments.
    row("sendSigH5AddPage", [](M *m) { m->sendSigH5AddPage(); }, SIGNAL(sigH5AddPage()), {});
    row("sendSigH5DelPage", [](M *m) { m->sendSigH5DelPage(); }, SIGNAL(sigH5DelPage()), {});
    row("sendSigH5GoPage", [](M *m) { m->sendSigH5GoPage(1, 9); }, SIGNAL(sigH5GoPage(int, int)), {1, 9});
    row("sendSigHideCourseware", [](M *m) { m->sendSigHideCourseware(); }, SIGNAL(sigHideCourseware()), {});
    row("sendSigIsCourseWare", [](M *m) { m->sendSigIsCourseWare(true); }, SIGNAL(sigIsCourseWare(bool)), {true});
    row("sendSigOffsetY", [](M *m) { m->sendSigOffsetY(0.75); }, SIGNAL(sigOffsetY(double)), {0.75});
    // QVariant has no constructor for long, so a bare 1L would be ambiguous; fromValue() also
    // keeps the type as long, as the spy records it.
    row("sendSigPlanChange", [](M *m) { m->sendSigPlanChange(1L, 2L, 3L); }, SIGNAL(sigPlanChange(long, long, long)),
        {QVariant::fromValue(1L), QVariant::fromValue(2L), QVariant::fromValue(3L)});
    row("sendSigPlayAnimation", [](M *m) { m->sendSigPlayAnimation("pg", 3); }, SIGNAL(sigPlayAnimation(QString, int)), {"pg", 3});
    row("sendSigShowCourseware", [](M *m) { m->sendSigShowCourseware(); }, SIGNAL(sigShowCourseware()), {});
    // Captured by value, because the call runs in relays(), after this function's locals are gone.
    row("sendSigSynCoursewareInfo", [info](M *m) { m->sendSigSynCoursewareInfo(info); },
        SIGNAL(sigSynCoursewareInfo(QJsonObject)), {info});
    row("sendSigSynCoursewareStep", [](M *m) { m->sendSigSynCoursewareStep("pg", 1); }, SIGNAL(sigSynCoursewareStep(QString, int)),
        {"pg", 1});
    row("sendSigSynCoursewareType", [](M *m) { m->sendSigSynCoursewareType(3, "http://127.0.0.1/h5"); },
        SIGNAL(sigSynCoursewareType(int, QString)), {3, "http://127.0.0.1/h5"});
    row("sendSigWindowUpdate", [info](M *m) { m->sendSigWindowUpdate(info); }, SIGNAL(sigWindowUpdate(QJsonObject)), {info});
}

void TestAddonsRelay::relays()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, arguments);
    LuCoursewareManager *relay = LuCoursewareManager::getInstance();
    // Every other signal stays silent.
    QList<QSignalSpy *> others;
    const QMetaObject *mo = relay->metaObject();
    // Starting at methodOffset() leaves out the signals inherited from QObject, such as
    // destroyed().
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Both sides must have the same form: the "2" is what SIGNAL() puts in front, and
        // normalizing turns "(int, int)" into "(int,int)". Otherwise the signal under test would
        // land among the silent ones and fail its own row.
        if (m.methodType() == QMetaMethod::Signal && "2" + m.methodSignature() != QMetaObject::normalizedSignature(signal.constData()))
            others.append(new QSignalSpy(relay, ("2" + m.methodSignature()).constData()));
    }
    QSignalSpy spy(relay, signal.constData());
    QVERIFY(spy.isValid());
    call(relay);
    QCOMPARE(spy.size(), 1);
    // Checked before the loop, so that at(i) stays in range and surplus arguments are noticed.
    QCOMPARE(spy.first().size(), arguments.size());
    for (int i = 0; i < arguments.size(); ++i)
        QCOMPARE(spy.first().at(i), arguments.at(i));
    for (QSignalSpy *s : others) {
        QVERIFY2(s->isEmpty(), s->signal().constData());
        // The spies have no parent object, so they are deleted by hand.
        delete s;
    }
}

void TestAddonsRelay::signalsWithoutRelay()
{
    LuCoursewareManager *relay = LuCoursewareManager::getInstance();
    QSignalSpy course(relay, &LuCoursewareManager::sigCurrentCourse);
    QSignalSpy insert(relay, &LuCoursewareManager::sigPageSaveInsert);
    QSignalSpy draw(relay, &LuCoursewareManager::sigDrawPage);
    // The page goes out as the four split signals and not as sigDrawPage, whose spy must stay
    // empty.
    relay->sendSigDrawPage(MessageModel(1, "u", 1.0, 1.0, "q"));
    relay->sendSigEnterOrSync(1);
    QVERIFY(course.isEmpty() && insert.isEmpty() && draw.isEmpty());
    // 26 signals in the declared order, the first and last as the host expects.
    const QMetaObject *mo = relay->metaObject();
    QStringList names;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        if (mo->method(i).methodType() == QMetaMethod::Signal)
            names << mo->method(i).name();
    }
    // The sum is 20 signals with a row in relays_data(), three more sent by sendSigDrawPage()
    // (url, current page, total page) and the three spied on above. A new signal changes this
    // number.
    QCOMPARE(names.size(), 26);
    QCOMPARE(names.first(), QStringLiteral("sigCurrentQuestionId"));
    // Counted from 0, so this is the ninth declared signal; moc keeps the order of declaration.
    QCOMPARE(names.at(8), QStringLiteral("sigPlanChange"));
    QCOMPARE(names.last(), QStringLiteral("sigDocLayout"));
}

void TestAddonsRelay::registration()
{
    // release without an instance does nothing.
    LuCoursewareManager::release();
    LuCoursewareManager *first = LuCoursewareManager::getInstance();
    // Until a release, repeated calls return the same object.
    QCOMPARE(LuCoursewareManager::getInstance(), first);
    LuCoursewareManager::release();
    // A QPointer becomes null by itself if the object is destroyed, which the last line of this
    // test depends on.
    QPointer<LuCoursewareManager> second = LuCoursewareManager::getInstance();
    QVERIFY(second);
    // A host's own instance becomes the registered one.
    auto *own = new LuCoursewareManager;
    // Constructing an instance is enough to register it: it takes the place of second without a
    // release() in between.
    QCOMPARE(LuCoursewareManager::getInstance(), own);
    // Deleted other than through release: nothing stays registered.
    delete own;
    LuCoursewareManager *fresh = LuCoursewareManager::getInstance();
    QVERIFY(fresh != nullptr);
    QSignalSpy alive(fresh, &LuCoursewareManager::sigH5AddPage);
    // A non-null pointer alone could still be stale after the delete; a signal that reaches the
    // spy shows a working object.
    fresh->sendSigH5AddPage();
    QCOMPARE(alive.size(), 1);
    // second lost its registration to own, so release() in cleanup() would not reach it. If it is
    // already gone, data() is null and the delete does nothing.
    delete second.data();
}

QTEST_MAIN(TestAddonsRelay)
#include "tst_addonsrelay.moc"
