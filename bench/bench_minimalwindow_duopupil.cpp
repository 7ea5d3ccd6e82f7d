// The yardstick of the student classroom's start-up bench: a Qt Quick window
// with that window's Qt imports, started the way duopupil starts its window.
// Prints "first frame" when the window has shown its first frame.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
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
