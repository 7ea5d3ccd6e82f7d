// The yardstick of the home's start-up bench: a Qt Quick window with the
// login window's Qt imports, started the way lumopelk starts its window (the
// web engine set up first). Prints "first frame" at its first frame.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtWebEngine>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QtWebEngine::initialize();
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
