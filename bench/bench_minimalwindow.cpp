// The yardstick of a start-up benchmark: a Qt Quick window with the Qt
// imports of its QML resource (one per program), started the way that
// program starts its window (with the web engine set up first where the
// program does so). Prints "first frame" when the window has shown its first frame.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#ifdef LUMO_MINIMAL_WEBENGINE
#include <QtWebEngine>
#endif

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
#ifdef LUMO_MINIMAL_SHARED_CONTEXTS
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
#endif
#ifdef LUMO_MINIMAL_WEBENGINE
    QtWebEngine::initialize();
#endif
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first())) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection]() {
            std::printf("first frame\n");
            std::fflush(stdout);
            QObject::disconnect(*connection);
        });
    }
    return app.exec();
}
