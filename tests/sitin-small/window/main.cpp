// Setup of the window tests: the window's QML types replaced by small fakes
// (board, channel bridge, line watch, roster) and the layout's context
// properties of a 1440 x 900 screen; "probe" records what the fakes were asked.
#include <QtQml>
#include <QtQuickTest>

class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userType MEMBER userType NOTIFY changed)
    Q_PROPERTY(bool teacherOnline MEMBER teacherOnline NOTIFY changed)
    Q_PROPERTY(QObject *lines MEMBER lines NOTIFY changed)
signals:
    void changed();

public:
    Q_INVOKABLE void push(const QString &call) { calls.append(call); }
    Q_INVOKABLE QStringList take()
    {
        QStringList out;
        out.swap(calls);
        return out;
    }
    Q_INVOKABLE void reset()
    {
        calls.clear();
        userType = QStringLiteral("B");
        teacherOnline = true;
    }

    QStringList calls;
    QString userType = QStringLiteral("B");
    bool teacherOnline = true;
    QObject *lines = nullptr;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString fakes = QStringLiteral(LUMO_SITINMINI_TESTS "/fakes/");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeTrailBoard.qml"), "TrailBoard", 1, 0, "TrailBoard");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeExternalCallChanncel.qml"), "ExternalCallChanncel", 1, 0,
                        "ExternalCallChanncel");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeHandlPingInfor.qml"), "HandlPingInfor", 1, 0,
                        "HandlPingInfor");
        qmlRegisterType(QUrl::fromLocalFile(fakes + "FakeCurriculumData.qml"), "CurriculumData", 1, 0,
                        "CurriculumData");
        QQmlContext *context = engine->rootContext();
        const QList<QPair<const char *, int>> layout{
            {"fullWidths", 1440}, {"fullHeights", 900},  {"fullWidth", 1296},   {"fullHeight", 729},
            {"fullWidthX", 72},   {"fullHeightY", 86},   {"midWidth", 1080},    {"midHeight", 608},
            {"midWidthX", 60},    {"midHeightY", 80},    {"midHeightYs", 100},  {"leftWidth", 60},
            {"leftHeight", 900},  {"leftMidWidth", 60},  {"leftMidHeight", 900}, {"leftWidthX", 0},
            {"leftWidthY", 0},    {"rightWidth", 280},   {"rightHeight", 900},  {"rightWidthX", 1150},
            {"rightWidthY", 0}};
        for (const auto &p : layout)
            context->setContextProperty(QString::fromLatin1(p.first), p.second);
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
        context->setContextProperty(QStringLiteral("sitinminiQml"),
                                    QUrl::fromLocalFile(QStringLiteral(LUMO_SITINMINI_QML "/")).toString());
    }

private:
    Probe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_sitinminiwindow, Setup)

#include "main.moc"
