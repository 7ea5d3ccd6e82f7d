/*
 * Runs the QML panel tests after registering the three native item types as version 1.0 modules,
 * so that the test files can import them.
 */
#include "EllipsePanel.h"
#include "MxResLoader.h"
#include "PolygonPanel.h"

#include <QtQml>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *)
    {
        qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
        qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
        qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(panels, Setup)

#include "main.moc"
