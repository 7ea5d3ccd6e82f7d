#include "EllipsePanel.h"
#include "MxResLoader.h"
#include "PolygonPanel.h"

#include <QtQml>
#include <QtQuickTest>

// The board view's native neighbours are QML stand-ins here, registered
// under the modules the production QML imports.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The teacher's whiteboard plug-in is a QML module "WhiteBoard" beside
        // the programs; here the board's neighbours are the stand-ins below.
        QStringList paths = engine->importPathList();
        paths.removeAll(QCoreApplication::applicationDirPath());
        engine->setImportPathList(paths);
        const QString fakes = QStringLiteral(QUICK_TEST_SOURCE_DIR "/fakes/");
        auto fake = [&](const char *file, const char *uri) {
            qmlRegisterType(QUrl::fromLocalFile(fakes + QLatin1String(file)), uri, 1, 0, uri);
        };
        fake("FakeTrailBoard.qml", "TrailBoard");
        fake("FakeWhiteBoard.qml", "WhiteBoard");
        fake("FakeScreenshotSaveImage.qml", "ScreenshotSaveImage");
        fake("FakeLoadInforMation.qml", "LoadInforMation");
        fake("FakeNetworkAccessManagerInfor.qml", "NetworkAccessManagerInfor");
        qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
        qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
        qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(boardview, Setup)

#include "main.moc"
