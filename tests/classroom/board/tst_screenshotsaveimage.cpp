// Screenshots of a Qt Quick item into "Lumo/tempimages": the files written,
// their names, and the clean-up at start and on request.

#include "ScreenshotSaveImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Built from the standard Documents path rather than asked of the class, so that the folder the
// class reports can be checked against it.
QString tempImages()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo/tempimages");
}

// Creates missing parent folders first, then writes one byte; an existing file is cut down to that
// byte. Without the parents a name such as sub/deeper/e.png could not be opened.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order they are declared. The tests
// share one window with one item in it, while each builds its own ScreenshotSaveImage.
class TestScreenshotSaveImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oldPicturesGoAtStart();
    void grabWritesAPicture();
    void grabsInTheSameSecondKeepBothFiles();
    void cutPictureNameCanBeNegative();
    void deleteTempImageRemovesBoth();
    void grabOfANonItemDoesNothing();

private:
    QQuickView m_view;
};

void TestScreenshotSaveImage::initTestCase()
{
    // A fresh home has no Documents folder: the class makes the whole path.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    QQmlComponent component(m_view.engine());
    component.setData("import QtQuick 2.5\nRectangle { width: 160; height: 90; color: \"#2a7fff\"\n"
                      "  Rectangle { x: 10; y: 10; width: 40; height: 20; color: \"white\" } }",
                      QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // This puts the item into the window's scene. The tests fetch it as the first child of
    // contentItem, so no other item may come before it.
    root->setParentItem(m_view.contentItem());
    root->setObjectName(QStringLiteral("board"));
    m_view.resize(160, 90);
    m_view.show();
    // Grabbing needs a window that is being rendered, so nothing may start before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&m_view));
}

void TestScreenshotSaveImage::oldPicturesGoAtStart()
{
    const QString folder = tempImages();
    QTemporaryDir outside;
    const QString outsidePicture = outside.filePath(QStringLiteral("keep.png"));
    touch(outsidePicture);
    // All six must go: the suffix check ignores case, and the clean-up reaches subfolders and
    // hidden files.
    for (const char *name : {"a.png", "b.JPG", "c.PNG", "d.jpg", "sub/deeper/e.png", ".hidden.jpg"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    // These must stay. The suffixes .jpeg and .gif are not among those cleaned up, although they
    // are pictures too.
    for (const char *name : {"notes.txt", "f.jpeg", "sub/g.gif"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    // keep.png can be reached through a link to the file and through a link to its folder; a
    // clean-up that walked into the linked folder would delete it.
    QVERIFY(QFile::link(outsidePicture, folder + QStringLiteral("/link.png")));
    QVERIFY(QFile::link(outside.path(), folder + QStringLiteral("/linked folder")));

    // Construction alone triggers the clean-up, so the files have to be in place before this line.
    ScreenshotSaveImage screenshots;
    QCOMPARE(screenshots.folder(), folder);
    for (const char *name : {"a.png", "b.JPG", "c.PNG", "d.jpg", "sub/deeper/e.png", ".hidden.jpg"})
        QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)), name);
    for (const char *name : {"notes.txt", "f.jpeg", "sub/g.gif"})
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)), name);
    // Links are not followed: what they point at stays.
    QVERIFY(QFileInfo::exists(outsidePicture));
    // Removes the links themselves, not their targets, so that later tests start without them. The
    // results are ignored, as a link may be gone already.
    QFile::remove(folder + QStringLiteral("/link.png"));
    QFile::remove(folder + QStringLiteral("/linked folder"));
}

void TestScreenshotSaveImage::grabWritesAPicture()
{
    ScreenshotSaveImage screenshots;
    QSignalSpy saved(&screenshots, &ScreenshotSaveImage::sigSendScreenshotName);
    screenshots.grabImage(m_view.contentItem()->childItems().value(0));
    // wait() counts just the emissions that arrive while it runs, so the signal has to come from
    // the event loop, after grabImage has returned.
    QVERIFY(saved.wait(5000));
    const QString path = saved.at(0).at(0).toString();
    QCOMPARE(QFileInfo(path).absolutePath(), tempImages());
    QVERIFY(path.endsWith(QLatin1String(".jpg")));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(160, 90));
    // A picture, not an empty frame: the inner white box is there.
    QVERIFY(qBlue(image.pixel(100, 60)) > 200 && qRed(image.pixel(100, 60)) < 100);
    // The white box covers x 10 to 50 and y 10 to 30, so (30, 20) is its centre. The blue around
    // it has a red value of only 42. Limits are used instead of exact colours because JPEG is
    // lossy.
    QVERIFY(qRed(image.pixel(30, 20)) > 200);
    QCOMPARE(QFileInfo(screenshots.tempGrabPicture()).absolutePath(), tempImages());
}

void TestScreenshotSaveImage::grabsInTheSameSecondKeepBothFiles()
{
    ScreenshotSaveImage screenshots;
    // A fixed clock gives both grabs the same time, so a name made from the time alone would make
    // the second file overwrite the first.
    screenshots.setClock([] { return qint64(1700000000123); });
    QSignalSpy saved(&screenshots, &ScreenshotSaveImage::sigSendScreenshotName);
    QQuickItem *board = m_view.contentItem()->childItems().value(0);
    screenshots.grabImage(board);
    QVERIFY(saved.wait(5000));
    // Read before the second grab, which replaces this name.
    const QString firstCut = screenshots.tempGrabPicture();
    screenshots.grabImage(board);
    QVERIFY(saved.wait(5000));

    const QString first = saved.at(0).at(0).toString();
    const QString second = saved.at(1).at(0).toString();
    // The name is the time in whole seconds: 1700000000123 ms / 1000 = 1700000000, the rest
    // dropped.
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("1700000000.jpg"));
    QVERIFY(first != second);
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(screenshots.tempGrabPicture() != firstCut);
}

void TestScreenshotSaveImage::cutPictureNameCanBeNegative()
{
    ScreenshotSaveImage screenshots;
    // Low 32 bits 0x80000005: read as a signed number, -2147483643.
    screenshots.setClock([] { return qint64(0x180000005LL); });
    QSignalSpy saved(&screenshots, &ScreenshotSaveImage::sigSendScreenshotName);
    screenshots.grabImage(m_view.contentItem()->childItems().value(0));
    QVERIFY(saved.wait(5000));
    QCOMPARE(QFileInfo(screenshots.tempGrabPicture()).fileName(), QStringLiteral("-2147483643.jpg"));
    // The screenshot's name uses the full 64-bit time: 0x180000005 is 6442450949 ms, which gives
    // 6442450 seconds. Only the cut picture's name is reduced to 32 bits.
    QCOMPARE(QFileInfo(saved.at(0).at(0).toString()).fileName(), QStringLiteral("6442450.jpg"));
}

void TestScreenshotSaveImage::deleteTempImageRemovesBoth()
{
    ScreenshotSaveImage screenshots;
    QSignalSpy saved(&screenshots, &ScreenshotSaveImage::sigSendScreenshotName);
    screenshots.grabImage(m_view.contentItem()->childItems().value(0));
    QVERIFY(saved.wait(5000));
    // Both paths are kept now, because deleteTempImage empties the stored cut path.
    const QString shot = saved.at(0).at(0).toString();
    const QString cut = screenshots.tempGrabPicture();
    touch(cut); // QML writes the cut picture itself

    screenshots.deleteTempImage();
    QVERIFY(!QFileInfo::exists(shot));
    QVERIFY(!QFileInfo::exists(cut));
    QCOMPARE(screenshots.tempGrabPicture(), QString());
    // Nothing left to remove: no harm.
    screenshots.deleteTempImage();
}

void TestScreenshotSaveImage::grabOfANonItemDoesNothing()
{
    ScreenshotSaveImage screenshots;
    QSignalSpy saved(&screenshots, &ScreenshotSaveImage::sigSendScreenshotName);
    QObject notAnItem;
    screenshots.grabImage(&notAnItem);
    screenshots.grabImage(nullptr);
    QQuickItem loose; // in no window: cannot be grabbed
    screenshots.grabImage(&loose);
    // Grabs finish in the event loop, so a count taken at once would prove nothing; the pause
    // gives a late signal time to arrive.
    QTest::qWait(50);
    QCOMPARE(saved.count(), 0);
}

QTEST_MAIN(TestScreenshotSaveImage)
#include "tst_screenshotsaveimage.moc"
