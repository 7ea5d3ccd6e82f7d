// The small-group web view on real pages served on 127.0.0.1: the origin the
// platform named gets the camera, a location request is denied, and a page
// of another origin reached from it gets nothing.
#include "HttpStub.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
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
