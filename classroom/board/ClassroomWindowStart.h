#pragma once
#include "classroom/core/ScreenLayout.h"

#include <QByteArray>

#include <memory>

class GetOffsetImage;
class QGuiApplication;
class QQmlApplicationEngine;

// How the classroom programs open their window: the primary screen's layout
// and icon, the layout and page images for QML, and the window loaded and
// run to the program's end.
class ClassroomWindowStart
{
public:
    // The layout of the primary screen (1920x1080 where there is none), with
    // the height the desktop reserves on it, which picks the window icon.
    static ScreenLayout screenLayout(int *reservedHeight, bool withFullHeightYs = false);
    // The layout's context properties and the page images with their provider.
    static void share(QQmlApplicationEngine &engine, const ScreenLayout &layout, GetOffsetImage *pageImages);
    // Loads "qrc:/main.qml" (first frame logged as `firstFrameLine`, and the
    // window's `firstFrameShown` set then where it has one), logs `shownLine`
    // when given, and runs; MainWindowStart::kNoWindowExit, the log closed,
    // when no window came.
    static int run(QGuiApplication &app, std::unique_ptr<QQmlApplicationEngine> engine, const QByteArray &firstFrameLine,
                   const QByteArray &who, const char *shownLine = nullptr);
};
