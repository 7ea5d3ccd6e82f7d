// The yardstick of the start-up benchmark: a Qt Quick window with the
// classroom window's Qt imports, started the way groupdesk starts its window.
// Prints "first frame" when the window has shown its first frame.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtWebEngine>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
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
