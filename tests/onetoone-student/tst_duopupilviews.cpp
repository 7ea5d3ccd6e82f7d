// The window's own views as the program carries them: each loads from the
// composed resources on its shared pieces with the program's QML types, and
// the student's changes to those pieces hold.
#include "DuopupilProfile.h"
#include "DuopupilQmlTypes.h"
#include "DuopupilRecords.h"
#include "HttpStub.h"
#include "ProgramProfile.h"
#include "onetoone-student/StudentData.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

// Every view test goes through make(), which builds on the one engine set up by initTestCase().
// The objects it creates stay in m_made until the test object goes, so a test can work with the
// raw pointer it gets back.
class TestDuopupilViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typesRegistered_data();
    void typesRegistered();
    void loads_data();
    void loads();
    void correctionBarShowsOnlyTheAnalysis();
    void correctionTitled();
    void leaveNotice();
    void routeViewTimers();

private:
    QObject *make(const QString &view);

    HttpStub m_platform;
    QQmlEngine *m_engine = nullptr;
    // Destroyed before the engine: members go first, while m_engine is deleted later as a child of
    // the test object by the QObject destructor.
    std::vector<std::unique_ptr<QObject>> m_made;
};

void TestDuopupilViews::initTestCase()
{
    ProgramProfile::setCurrent(DuopupilProfile::make());
    // A failed check in initTestCase() makes Qt Test skip all the test functions, so no view is
    // tried without its stub server.
    QVERIFY(m_platform.start());
    m_platform.setJson(QStringLiteral("/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
    onetoone_student::StudentData::gestance()->m_apiUrl = m_platform.baseUrl().mid(int(qstrlen("http://")));
    DuopupilRecords::handOut();
    DuopupilQmlTypes::registerAll();
    m_engine = new QQmlEngine(this);
}

// Returns null both when the view does not compile, with the errors written as a warning, and when
// its creation fails. Callers check the pointer before they use it.
QObject *TestDuopupilViews::make(const QString &view)
{
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/") + view));
    // A qrc URL is loaded synchronously, so the component is either ready or in error here and
    // there is no loading state to wait for.
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    QObject *object = component.create();
    if (object)
        m_made.emplace_back(object);
    return object;
}

void TestDuopupilViews::typesRegistered_data()
{
    QTest::addColumn<QString>("type");
    for (const char *t : {"TrailBoard", "NetworkAccessManagerInfor", "MxResLoader", "PolygonPanel", "EllipsePanel",
                          "LoadInforMation", "ScreenshotSaveImage", "CurriculumData", "ExternalCallChanncel",
                          "VideoRender", "HandlPingInfor", "LuHomeworkManagerAdapter", "LuHomeworkWrittingBoard",
                          "LuCloudClassManagerAdapter", "PanDuWriteBoard"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

// Each type in the module of its name, 1.0, as the program registers them.
void TestDuopupilViews::typesRegistered()
{
    QFETCH(QString, type);
    QQmlComponent component(m_engine);
    // The one argument fills both places: "TrailBoard" gives "import TrailBoard 1.0" followed by
    // "TrailBoard {}". The URL only serves as the base for relative names and error messages; the
    // source comes from the string.
    component.setData(QStringLiteral("import %1 1.0\n%1 {}\n").arg(type).toUtf8(), QUrl(QStringLiteral("qrc:/probe.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
}

void TestDuopupilViews::loads_data()
{
    QTest::addColumn<QString>("view");
    // The file name is also the row name, so a view that fails is reported by name and the
    // remaining rows still run.
    for (const char *v : {"EllipsePanelWidget.qml", "PolygonPanelWidget.qml", "CloudRoomMeun.qml", "TipDropClassroomBstudentItem.qml", "AddAnswerView.qml",
                          "KnowledgesView.qml", "CloudModifyHomeworkView.qml", "CloudModifyPageView.qml",
                          "CloudCompositeTopicView.qml", "CloudFillBlankView.qml", "CloudMultipleChoice.qml",
                          "JudgmentQuestionView.qml", "MultipleChoiceQuestionsView.qml", "SingleChoiceQuestionView.qml",
                          "DetectionNetwork.qml", "BrushWidget.qml", "EraserWidget.qml", "GraphicWidget.qml",
                          "PictureWidget.qml", "InterfaceWidget.qml", "VideoToolBackground.qml", "ToobarWidget.qml",
                          "BottomToolbars.qml", "LuTipNetworkView.qml"})
        QTest::newRow(v) << QString::fromLatin1(v);
}

void TestDuopupilViews::loads()
{
    QFETCH(QString, view);
    QVERIFY(make(view));
}

void TestDuopupilViews::correctionBarShowsOnlyTheAnalysis()
{
    QObject *bar = make(QStringLiteral("CloudModifyPageView.qml"));
    QVERIFY(bar);
    bar->setProperty("currentType", 2);
    // The function is called explicitly after currentType is set, so the visibilities read below
    // are those it leaves for type 2.
    QMetaObject::invokeMethod(bar, "resetAllItemView");
    QCOMPARE(bar->property("modifyButton").value<QObject *>()->property("visible").toBool(), false);
    QCOMPARE(bar->property("answerButton").value<QObject *>()->property("visible").toBool(), true);
}

void TestDuopupilViews::correctionTitled()
{
    QObject *view = make(QStringLiteral("CloudModifyHomeworkView.qml"));
    QVERIFY(view);
    bool titled = false;
    // Searches the whole object tree. An object without a text property yields an invalid variant,
    // which converts to an empty string and cannot match; one match is enough.
    for (QObject *o : view->findChildren<QObject *>())
        titled |= o->property("text").toString() == QStringLiteral("批改");
    QVERIFY(titled);
}

void TestDuopupilViews::leaveNotice()
{
    QObject *notice = make(QStringLiteral("TipDropClassroomBstudentItem.qml"));
    QVERIFY(notice);
    // Untyped parameters of a QML function are seen from C++ as QVariant, so the string has to be
    // wrapped that way for the call to find the function. The trailing space of the name is kept
    // in the headline compared below.
    QMetaObject::invokeMethod(notice, "show", Q_ARG(QVariant, QStringLiteral("老师 Li ")));
    QVERIFY(notice->property("visible").toBool());
    QCOMPARE(notice->findChild<QObject *>(QStringLiteral("headline"))->property("text").toString(),
             QStringLiteral("老师 Li 退出教室"));
    // A signal declared in QML has no C++ member pointer, hence the string form. Invoking the
    // signal by name emits it, so the spy must be in place first.
    QSignalSpy confirmed(notice, SIGNAL(confirmed()));
    QVERIFY(QMetaObject::invokeMethod(notice, "confirmed"));
    QCOMPARE(confirmed.count(), 1);
}

void TestDuopupilViews::routeViewTimers()
{
    QObject *view = make(QStringLiteral("DetectionNetwork.qml"));
    QVERIFY(view);
    // Intervals are in milliseconds: 300000 is five minutes and 60000 is one minute.
    QCOMPARE(view->findChild<QObject *>(QStringLiteral("serverPingTimer"))->property("interval").toInt(), 300000);
    QCOMPARE(view->findChild<QObject *>(QStringLiteral("currentDelayTimer"))->property("interval").toInt(), 60000);
}

// Qt Quick items need a GUI application, which the guiless main would not create.
QTEST_MAIN(TestDuopupilViews)
#include "tst_duopupilviews.moc"
