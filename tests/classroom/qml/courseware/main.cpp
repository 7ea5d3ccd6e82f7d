// Quick Test of the courseware views' QML logic. The views hold a web engine
// view, so the engine is set up before the application exists; the image
// view reads the layout values the classroom publishes, and gets test
// pictures from a temporary folder.

#include <QColor>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtWebEngine>

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup() { QtWebEngine::initialize(); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QImage tall(120, 2000, QImage::Format_RGB32);
        tall.fill(QColor(200, 220, 240));
        tall.save(m_dir.filePath(QStringLiteral("tall.png")));
        QImage small(300, 200, QImage::Format_RGB32);
        small.fill(QColor(240, 220, 200));
        small.save(m_dir.filePath(QStringLiteral("small.png")));

        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pictureFolder"), QUrl::fromLocalFile(m_dir.path()).toString());
        context->setContextProperty(QStringLiteral("coursewareDir"), QStringLiteral("file://" LUMO_QML_DIR "/courseware/"));
        // The layout of a 1440 x 900 screen; midWidth 800 makes the board 500 high.
        context->setContextProperty(QStringLiteral("fullWidths"), 1440);
        context->setContextProperty(QStringLiteral("fullHeights"), 900);
        context->setContextProperty(QStringLiteral("midWidth"), 800);
    }

private:
    QTemporaryDir m_dir;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_courseware_qml, Setup)

#include "main.moc"
