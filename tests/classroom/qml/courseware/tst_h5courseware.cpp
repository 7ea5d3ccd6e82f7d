// The H5 courseware view in the real web engine: a test page served by the
// HTTP stub reports every call the classroom makes into it (GET /seen), and
// calls back through the "lumoNative" object of the web channel.

#include "HttpStub.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebChannel>
#include <QtTest>
#include <QtWebEngine>

#include <memory>

namespace {

const char kToken[] = "tok-4f9a2c";
// An upper limit, not a delay: the polling loops return as soon as the awaited report is there.
const int kPageWaitMs = 15000;

// Global because a Qt message handler is a plain function with no object to store into. It keeps
// growing until tokenStaysOutOfLog() clears it.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Records each message and then passes it on, so test output still appears as it would without the
// recording.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Returns the first match. A missing key gives a null string, which compares equal to an empty
// one.
QString seenValue(const HttpStub::Request &request, const QString &key)
{
    for (const auto &pair : request.query)
        if (pair.first == key)
            return pair.second;
    return QString();
}

// Serves the test page, its script and the web channel client.
bool servePage(HttpStub &stub)
{
    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelJs.open(QIODevice::ReadOnly))
        return false;
    HttpStub::Reply js;
    js.headers.append(HttpStub::Header("Content-Type", "application/javascript"));
    js.body = channelJs.readAll();
    stub.setReply(QStringLiteral("/qwebchannel.js"), js);

    QFile pageJs(QStringLiteral(LUMO_FIXTURES_DIR "/courseware/h5page.js"));
    if (!pageJs.open(QIODevice::ReadOnly))
        return false;
    // Only the body is replaced; the content type set for the first script serves this one too.
    js.body = pageJs.readAll();
    stub.setReply(QStringLiteral("/h5/h5page.js"), js);
    // An empty reply is enough, because the tests read the request: its query carries the function
    // name (fn), the argument (arg) and the page address (href).
    stub.setReply(QStringLiteral("/seen"), HttpStub::Reply());
    return stub.setReplyFile(QStringLiteral("/h5/index.html"), QStringLiteral(LUMO_FIXTURES_DIR "/courseware/h5page.html"));
}

} // namespace

// All tests share one view, one window and one engine, so a page loaded by one test is still there
// in the next. Qt Test runs the slots in the order declared, which puts emptyAddressLoadsNothing()
// before any page load.
class TestH5Courseware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void emptyAddressLoadsNothing();
    void loadedPageReceivesLatestPlanInfo();
    void pageOperations_data();
    void pageOperations();
    void pageCallReachesClassroom();
    void silentPageGetsNoPlanInfo();
    void permissionsOnlyForCoursewareOrigin_data();
    void permissionsOnlyForCoursewareOrigin();
    void tokenStaysOutOfLog();

private:
    // Loads the page through the view; waits until it has loaded and set up
    // its channel (by webLoadFinshed or, for a silent page, "ready").
    bool load(const QString &query, bool silent = false);
    // Waits for the next /seen request of fn; null when none came.
    bool waitSeen(const QString &fn, HttpStub::Request *request = nullptr);
    QVariant call(const char *function, QVariantList args);
    QObject *h5View() const;

    HttpStub m_stub;
    // Serves the same files from the same host on another port. The port is part of an origin, so
    // this alone makes it a foreign one.
    HttpStub m_foreignStub;
    QQmlEngine m_engine;
    // Declared after the engine and therefore destroyed before it.
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    QObject *m_view = nullptr;
    // Numbers the page addresses; 0 means that no test has loaded a page yet.
    int m_loads = 0;
    // The extra query of the last load(). Empty means the plain page is on show, which
    // pageOperations() can reuse.
    QString m_loadedQuery;
};

void TestH5Courseware::initTestCase()
{
    // Keeps the web channel library (and its qwebchannel.js) loaded.
    QWebChannel keepLoaded;
    Q_UNUSED(keepLoaded)
    QVERIFY(m_stub.start());
    QVERIFY(m_foreignStub.start());
    QVERIFY(servePage(m_stub));
    QVERIFY(servePage(m_foreignStub));

    // The layout values the classroom publishes; the image view reads them.
    m_engine.rootContext()->setContextProperty(QStringLiteral("fullWidths"), 1440);
    m_engine.rootContext()->setContextProperty(QStringLiteral("fullHeights"), 900);
    m_engine.rootContext()->setContextProperty(QStringLiteral("midWidth"), 800);

    QQmlComponent component(&m_engine);
    // The address given with the text is only a base for resolving relative names; no test.qml has
    // to exist there. The objectName is what findChild() looks for below.
    component.setData("import QtQuick 2.5\n"
                      "import \"file://" LUMO_QML_DIR "/courseware\"\n"
                      "Item { width: 800; height: 500\n"
                      "  CourseWareControlView { objectName: \"courseware\" } }\n",
                      QUrl(QStringLiteral("file://" LUMO_QML_DIR "/courseware/test.qml")));
    m_root = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_view = m_root->findChild<QObject *>(QStringLiteral("courseware"));
    QVERIFY(m_view);
    m_window.reset(new QQuickWindow);
    m_window->resize(800, 500);
    m_root->setParentItem(m_window->contentItem());
    m_window->show();
    // Installed last, so messages from building the view are not in g_log.
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestH5Courseware::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
    // create() gave the item no owner, and setParentItem() sets only the visual parent, so it is
    // deleted by hand, while its window still exists.
    delete m_root;
    m_window.reset();
}

// Runs before every test function and every data row. It forgets the reports but leaves the loaded
// page alone.
void TestH5Courseware::init()
{
    m_stub.clearRequests();
    m_foreignStub.clearRequests();
}

QObject *TestH5Courseware::h5View() const
{
    return qvariant_cast<QObject *>(m_view->property("h5EngineView"));
}

// Calls a QML function by name; the first method of that name is taken. An unknown name only logs
// a warning and returns an invalid QVariant, so a misspelt call shows up later, as a missing
// report.
QVariant TestH5Courseware::call(const char *function, QVariantList args)
{
    // QML functions take QVariant arguments; missing ones are undefined.
    const QMetaObject *meta = m_view->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != function)
            continue;
        // invoke() needs the exact number of arguments. For a function with four parameters, {3,
        // 1} becomes 3, 1, undefined, undefined.
        while (args.size() < method.parameterCount())
            args.append(QVariant());
        // Unused entries stay empty, which marks the end of the arguments for invoke(). Each Q_ARG
        // only points into args, so the list must not change before the call. Six places are just
        // enough for setCoursewareSource.
        QGenericArgument a[6];
        for (int k = 0; k < method.parameterCount() && k < 6; ++k)
            a[k] = Q_ARG(QVariant, args[k]);
        QVariant result;
        method.invoke(m_view, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3], a[4], a[5]);
        return result;
    }
    qWarning("no function %s", function);
    return QVariant();
}

// Searches everything m_stub has recorded since the last clearRequests(), oldest first, so a
// report that is already there is returned at once. To wait for a new one, clear the requests
// before triggering it.
bool TestH5Courseware::waitSeen(const QString &fn, HttpStub::Request *request)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kPageWaitMs) {
        for (const HttpStub::Request &r : m_stub.requests(QStringLiteral("/seen"))) {
            if (seenValue(r, QStringLiteral("fn")) == fn) {
                if (request)
                    *request = r;
                return true;
            }
        }
        // Runs the event loop while waiting; a blocking sleep would hold up the view, which lives
        // in this thread.
        QTest::qWait(20);
    }
    return false;
}

// The query is appended to an address that already has one, so it must be empty or begin with "&":
// "&notify=7" on the second load gives /h5/index.html?lesson=7&load=2&notify=7.
bool TestH5Courseware::load(const QString &query, bool silent)
{
    m_stub.clearRequests();
    m_loadedQuery = query;
    // A fresh address each time, so every call is a new page load.
    const QString url = m_stub.url(QStringLiteral("/h5/index.html?lesson=7&load=%1").arg(++m_loads)) + query;
    call("setCoursewareSource", {QString(), 3, url, 800, 500, QString::fromLatin1(kToken)});
    return waitSeen(silent ? QStringLiteral("ready") : QStringLiteral("appSetPlanInfo"));
}

void TestH5Courseware::emptyAddressLoadsNothing()
{
    call("setCoursewareSource", {QString(), 3, QString(), 800, 500, QString::fromLatin1(kToken)});
    // The view type switches even though there is no address to load.
    QCOMPARE(m_view->property("currentBeshowViewType").toInt(), 3);
    // The web view is made when first needed.
    QMetaObject::invokeMethod(h5View(), "createView");
    QObject *web = qvariant_cast<QObject *>(h5View()->property("webView"));
    QVERIFY(web);
    QCOMPARE(web->property("url").toUrl(), QUrl());
}

void TestH5Courseware::loadedPageReceivesLatestPlanInfo()
{
    const QVariantMap plan{{QStringLiteral("planId"), 41}, {QStringLiteral("page"), 2}};
    call("coursewareSyn", {plan});
    QVERIFY(load(QString()));

    HttpStub::Request seen;
    // load() has already waited for this report, so this returns at once and only fetches its
    // content.
    QVERIFY(waitSeen(QStringLiteral("appSetPlanInfo"), &seen));
    // Comparing maps instead of text makes the key order irrelevant, and QVariant treats 41 as
    // equal across numeric types.
    QCOMPARE(QJsonDocument::fromJson(seenValue(seen, QStringLiteral("arg")).toUtf8()).toVariant().toMap(), plan);
    // The token reaches the page in its address, as its last parameter.
    const QUrl href(seenValue(seen, QStringLiteral("href")));
    QCOMPARE(QUrlQuery(href).queryItemValue(QStringLiteral("token")), QString::fromLatin1(kToken));
    QCOMPARE(QUrlQuery(href).queryItemValue(QStringLiteral("lesson")), QStringLiteral("7"));

    // A new synchronisation reaches the next page load, not the page on show.
    const QVariantMap later{{QStringLiteral("page"), 5}};
    call("coursewareSyn", {later});
    QMetaObject::invokeMethod(h5View(), "reloadPage");
    // Without this, waitSeen() would find the report of the first load and return the old plan.
    m_stub.clearRequests();
    QVERIFY(waitSeen(QStringLiteral("appSetPlanInfo"), &seen));
    QCOMPARE(QJsonDocument::fromJson(seenValue(seen, QStringLiteral("arg")).toUtf8()).toVariant().toMap(), later);
}

void TestH5Courseware::pageOperations_data()
{
    QTest::addColumn<int>("coursewareType");
    QTest::addColumn<int>("operation");
    // QVariant columns, so that a row can leave a value undefined or pass text where a number is
    // expected.
    QTest::addColumn<QVariant>("index");
    QTest::addColumn<QVariant>("step");
    QTest::addColumn<QString>("expectedFn");   // empty: the page gets nothing
    QTest::addColumn<QString>("expectedArg");

    QTest::newRow("previous page") << 3 << 0 << QVariant() << QVariant() << "appPrevPage" << "null";
    QTest::newRow("next page") << 3 << 1 << QVariant() << QVariant() << "appNextPage" << "null";
    QTest::newRow("add a page") << 3 << 2 << QVariant() << QVariant() << "appNewPage" << "null";
    QTest::newRow("delete the page") << 3 << 3 << QVariant() << QVariant() << "appDelPage" << "null";
    QTest::newRow("jump to page 3") << 3 << 4 << QVariant(3) << QVariant() << "appGoToPage" << "3";
    // Index and step differ on purpose: the expected "2" shows that the step is passed on, not the
    // index 4.
    QTest::newRow("play step 2") << 3 << 5 << QVariant(4) << QVariant(2) << "appStepClick" << "2";
    QTest::newRow("step without a step") << 3 << 5 << QVariant(4) << QVariant() << "" << "";
    QTest::newRow("image courseware: log only") << 1 << 4 << QVariant(3) << QVariant() << "" << "";
    // Pasted unchanged into a script call, this text would end that call and begin a second one,
    // appDelPage. The row expects neither to reach the page.
    QTest::newRow("page text that is script") << 3 << 4 << QVariant(QStringLiteral("1);window.lumoNative.appDelPage("))
                                               << QVariant() << "" << "";
}

void TestH5Courseware::pageOperations()
{
    QFETCH(int, coursewareType);
    QFETCH(int, operation);
    QFETCH(QVariant, index);
    QFETCH(QVariant, step);
    QFETCH(QString, expectedFn);
    QFETCH(QString, expectedArg);

    // Rows share one plain page to save loads. A new one is needed only if this row is the first
    // to load anything, or if the last page had an extra query.
    if (m_loads == 0 || !m_loadedQuery.isEmpty())
        QVERIFY(load(QString()));
    m_stub.clearRequests();
    call("coursewareOperation", {coursewareType, operation, index, step});

    if (expectedFn.isEmpty()) {
        // A call made after it arrives after it: nothing came before.
        call("coursewareOperation", {3, 1});
        QVERIFY(waitSeen(QStringLiteral("appNextPage")));
        // The one report is that of the appNextPage call just made; a second would mean that the
        // operation under test got through.
        QCOMPARE(m_stub.count(QStringLiteral("/seen")), 1);
        return;
    }
    HttpStub::Request seen;
    QVERIFY(waitSeen(expectedFn, &seen));
    // The argument is reported as JSON text, so the number 3 reads 3, while a string would carry
    // quotes.
    QCOMPARE(seenValue(seen, QStringLiteral("arg")), expectedArg);
    if (operation == 4)
        QCOMPARE(h5View()->property("gotoPageIndex").toInt(), index.toInt());
    if (operation == 5)
        QCOMPARE(h5View()->property("pageStep").toInt(), step.toInt());
}

void TestH5Courseware::pageCallReachesClassroom()
{
    // The spy is set up before the load because the page may call back before load() returns. The
    // signal comes from QML and has no C++ pointer, hence the SIGNAL() form.
    QSignalSpy notified(m_view, SIGNAL(sigAnimationNotifications(QVariant)));
    QVERIFY(load(QStringLiteral("&notify=7")));
    QTRY_COMPARE_WITH_TIMEOUT(notified.count(), 1, kPageWaitMs);
    QCOMPARE(notified.at(0).at(0).toInt(), 7);
}

void TestH5Courseware::silentPageGetsNoPlanInfo()
{
    QVERIFY(load(QStringLiteral("&silent=1"), true));
    call("coursewareOperation", {3, 1});
    QVERIFY(waitSeen(QStringLiteral("appNextPage")));
    // load() cleared the list before opening the page, so this covers every report since then. The
    // appNextPage report shows that the channel was working by the time of the check.
    for (const HttpStub::Request &r : m_stub.requests(QStringLiteral("/seen")))
        QVERIFY(seenValue(r, QStringLiteral("fn")) != QLatin1String("appSetPlanInfo"));
}

void TestH5Courseware::permissionsOnlyForCoursewareOrigin_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("expected");
    QTest::newRow("courseware origin") << false << "granted";
    QTest::newRow("other port, other origin") << true << "denied";
}

void TestH5Courseware::permissionsOnlyForCoursewareOrigin()
{
    QFETCH(bool, foreign);
    QFETCH(QString, expected);

    QVERIFY(load(QString()));
    // The page always starts from m_stub; only the address it moves on to differs. Clearing after
    // the load leaves just the reports that follow the move.
    HttpStub &server = foreign ? m_foreignStub : m_stub;
    server.clearRequests();
    // The page itself moves on; the courseware address stays the one given.
    const QString target = server.url(QStringLiteral("/h5/index.html?ask=1"));
    QMetaObject::invokeMethod(h5View(), "runJavaScriptInterface", Q_ARG(QVariant, "location.href='" + target + "'"));

    // waitSeen() looks only at m_stub, while the foreign page reports to the server it came from,
    // so this test polls that server itself. After a timeout the answer is empty and the
    // comparison fails.
    QElapsedTimer clock;
    clock.start();
    QString answer;
    while (answer.isEmpty() && clock.elapsed() < kPageWaitMs) {
        for (const HttpStub::Request &r : server.requests(QStringLiteral("/seen")))
            if (seenValue(r, QStringLiteral("fn")) == QLatin1String("permission"))
                answer = seenValue(r, QStringLiteral("arg"));
        QTest::qWait(20);
    }
    // The answer is JSON text as well, so granted arrives with its quotes.
    QCOMPARE(answer, QStringLiteral("\"%1\"").arg(expected));
}

void TestH5Courseware::tokenStaysOutOfLog()
{
    g_log.clear();
    QVERIFY(load(QStringLiteral("&notify=1")));
    call("coursewareOperation", {3, 4, 2});
    QVERIFY(waitSeen(QStringLiteral("appGoToPage")));
    // Guards against an empty pass: if nothing were logged, the token check would succeed without
    // proving anything, so the page address must have appeared in some line.
    bool sawAddress = false;
    for (const QString &line : qAsConst(g_log)) {
        QVERIFY2(!line.contains(QLatin1String(kToken)), qPrintable(line));
        sawAddress = sawAddress || line.contains(QLatin1String("/h5/index.html?lesson=7&load="));
    }
    QVERIFY(sawAddress);
}

int main(int argc, char **argv)
{
    // Has to come before the application object, because it sets up the OpenGL context sharing
    // that the web engine needs.
    QtWebEngine::initialize();
    QGuiApplication app(argc, argv);
    // Created after the application and so destroyed before it, which lets the QML engine and the
    // window go while the application still exists.
    TestH5Courseware test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_h5courseware.moc"
