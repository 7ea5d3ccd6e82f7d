/*
 * Measures the primary screen, exposes layout values and page images to QML, then loads the window
 * and runs the event loop. share() belongs before run(), so that the QML finds its context
 * properties while loading.
 */
#include "ClassroomWindowStart.h"

#include "GetOffsetImage.h"
#include "pc-common/log/DebugLog.h"
#include "pc-common/startup/MainWindowStart.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QScreen>

ScreenLayout ClassroomWindowStart::screenLayout(int *reservedHeight, bool withFullHeightYs)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // Without a screen both rectangles are equal and the reserved height is 0; 1080 full and 1040
    // available rows give 40.
    const QRect avail = screen ? screen->availableGeometry() : full;
    *reservedHeight = full.height() - avail.height();
    return ScreenLayout::compute(full.width(), full.height(), withFullHeightYs);
}

void ClassroomWindowStart::share(QQmlApplicationEngine &engine, const ScreenLayout &layout, GetOffsetImage *pageImages)
{
    QQmlContext *context = engine.rootContext();
    for (const auto &property : layout.properties())
        context->setContextProperty(property.first, property.second);
    context->setContextProperty(QStringLiteral("getOffSetImage"), pageImages);
    // The engine takes ownership of the provider.
    engine.addImageProvider(QStringLiteral("offsetImage"), pageImages->createImageProvider());
}

int ClassroomWindowStart::run(QGuiApplication &app, std::unique_ptr<QQmlApplicationEngine> engine,
                              const QByteArray &firstFrameLine, const QByteArray &who, const char *shownLine)
{
    // A window with `firstFrameShown` makes what its first frame does not need after that frame.
    QQmlApplicationEngine *loaded = engine.get();
    const auto showRest = [loaded] {
        QObject *window = loaded->rootObjects().isEmpty() ? nullptr : loaded->rootObjects().first();
        // Checked first because setProperty() on an undeclared name would add a dynamic property
        // instead.
        if (window && window->metaObject()->indexOfProperty("firstFrameShown") >= 0)
            window->setProperty("firstFrameShown", true);
    };
    if (!MainWindowStart::load(*engine, firstFrameLine, who, [] { DebugLog::getInstance()->closeLogFile(); }, showRest))
        return MainWindowStart::kNoWindowExit;
    if (shownLine)
        qInfo() << shownLine;
    const int result = app.exec();
    // Destroys the engine and its windows while the application object still exists.
    engine.reset();
    return result;
}
