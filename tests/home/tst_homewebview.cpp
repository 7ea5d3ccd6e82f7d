// The small-group web view on real pages served on 127.0.0.1: the origin the
// platform named gets the camera, a location request is denied, and a page
// of another origin reached from it gets nothing; the shop's addresses steer
// the small-group page's tabs and back button.
#include "HttpStub.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml>
#include <QtTest>
#include <QtWebEngine>

#include <memory>

namespace {
// Asks for the location and for the camera.
const QByteArray kAskingPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<script>
navigator.geolocation.getCurrentPosition(function() {}, function() {});
navigator.mediaDevices.getUserMedia({ video: true }).then(function() {}, function() {});
</script></body></html>)";

// The shop's pages: the home page with the tabs moves on to a detail page
// without them whose back is the page's own; that back goes to a last page.
const QByteArray kShopHome = R"(<!DOCTYPE html><html><body>shop
<script>setTimeout(function() { location.href = "/shop/detail.html?disableBack=1"; }, 200);</script></body></html>)";
const QByteArray kShopDetail = R"(<!DOCTYPE html><html><body>detail
<script>function lumoNative_disableBack() { location.href = "/shop/left.html"; }</script></body></html>)";

HttpStub::Reply page(const QByteArray &html)
{
    HttpStub::Reply r;
    r.headers.append(HttpStub::Header("Content-Type", "text/html;charset=UTF-8"));
    r.body = html;
    return r;
}
} // namespace

class TestHomeWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_platform.start());
        QVERIFY(m_other.start());
        m_platform.setReply(QStringLiteral("/room.html"), page(kAskingPage));
        m_platform.setRedirect(QStringLiteral("/away.html"), m_other.url(QStringLiteral("/room.html")));
        m_other.setReply(QStringLiteral("/room.html"), page(kAskingPage));
        m_platform.setReply(QStringLiteral("/shop/home.html"), page(kShopHome));
        m_platform.setReply(QStringLiteral("/shop/detail.html"), page(kShopDetail));
        m_platform.setReply(QStringLiteral("/shop/left.html"), page("<html><body>left</body></html>"));
        qmlRegisterType(QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_TESTS "/screens/fakes/FakeMiniLessonManager.qml")),
                        "LuMiniLessonManager", 1, 0, "LuMiniLessonManager");
    }

    void init()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(480, 320);
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_QML "/doviReraz/LuDoviRerazWebView.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().value(0).toString()));
        m_view->show();
    }
    void cleanup() { m_view.reset(); }

    // The feature -> granted answers once both requests were decided.
    void decisions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("cameraGranted");
        QTest::addColumn<bool>("fromOtherOrigin");
        QTest::newRow("the named page") << QStringLiteral("/room.html") << true << false;
        QTest::newRow("redirected to another origin") << QStringLiteral("/away.html") << false << true;
    }
    void decisions()
    {
        QFETCH(QString, path);
        QFETCH(bool, cameraGranted);
        QFETCH(bool, fromOtherOrigin);
        QObject *view = m_view->rootObject();
        QSignalSpy decided(view, SIGNAL(permissionDecided(QString, QString, bool)));
        QVERIFY(QMetaObject::invokeMethod(view, "open", Q_ARG(QVariant, m_platform.url(path))));
        QTRY_VERIFY_WITH_TIMEOUT(decided.count() >= 2, 20000);
        QMap<QString, bool> granted;
        for (const QList<QVariant> &d : decided) {
            const QString origin = d.at(0).toString();
            QVERIFY2(origin.startsWith((fromOtherOrigin ? m_other : m_platform).baseUrl()), qPrintable(origin));
            granted.insert(d.at(1).toString(), d.at(2).toBool());
        }
        QCOMPARE(granted.value(QStringLiteral("geolocation"), true), false);
        QVERIFY(granted.contains(QStringLiteral("camera")));
        QCOMPARE(granted.value(QStringLiteral("camera")), cameraGranted);
    }

    // The small-group page on the real web view: a shop address without
    // "isShowTab=1" hides the tabs, "disableBack=1" makes back the page's own.
    void shopTabsFollowTheAddress()
    {
        QQuickView view;
        view.setInitialProperties({{QStringLiteral("homePageUrl"), m_platform.url(QStringLiteral("/shop/home.html?isShowTab=1&token="))},
                                   {QStringLiteral("token"), QStringLiteral("tok")}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(640, 400);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_QML "/doviReraz/LuDoviRerazList.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QObject *list = view.rootObject();
        QVERIFY(m_platform.waitForRequests(QStringLiteral("/shop/home.html"), 1, 20000));
        QCOMPARE(m_platform.lastRequest(QStringLiteral("/shop/home.html")).rawQuery, QByteArray("isShowTab=1&token=tok&sp_userId=&sp_nickName=&sp_mobileNo=&sp_headPicture=&sp_userName="));
        QVERIFY(m_platform.waitForRequests(QStringLiteral("/shop/detail.html"), 1, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("tabsShown").toBool(), 10000);
        QVERIFY(list->property("backShown").toBool());
        QVERIFY(list->property("backRunsPage").toBool());
        // The detail page loaded whole (its function defined) before its back is asked.
        QObject *shop = list->property("shopView").value<QObject *>();
        QVERIFY(shop);
        QTRY_VERIFY_WITH_TIMEOUT(shop->property("url").toUrl().path() == QLatin1String("/shop/detail.html")
                                     && !shop->property("loading").toBool(),
                                 10000);
        QVERIFY(QMetaObject::invokeMethod(list, "back"));
        QVERIFY(m_platform.waitForRequests(QStringLiteral("/shop/left.html"), 1, 20000));
    }

private:
    HttpStub m_platform;
    HttpStub m_other;
    std::unique_ptr<QQuickView> m_view;
};

int main(int argc, char *argv[])
{
    // Chromium's stand-in camera and microphone: with no device at all a page's
    // request fails before anybody is asked.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream");
    QtWebEngine::initialize();
    QGuiApplication app(argc, argv);
    TestHomeWebView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_homewebview.moc"
