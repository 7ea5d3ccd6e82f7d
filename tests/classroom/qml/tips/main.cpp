// Setup of the tip tests. QML reaches the lesson-end requests as the context
// property "evaluation" (pointed at an HTTP stub on 127.0.0.1) and the stub
// as "fixture".
#include "tests/classroom/qml/support/QmlWarnings.h"

#include <GroupdeskRecords.h>
#include <HttpStub.h>
#include <LessonEvaluation.h>
#include "classroom/core/StudentData.h"

#include <QVariantMap>
#include <QtQuickTest>

class Fixture : public QObject
{
    Q_OBJECT
public:
    explicit Fixture(HttpStub *stub, QObject *parent = nullptr) : QObject(parent), m_stub(stub) {}

    // The earlier reply for path is dropped before the new one is set, so a test function can
    // change the answer between two requests.
    Q_INVOKABLE void setReply(const QString &path, const QString &body, int status = 200)
    {
        m_stub->clearReply(path);
        m_stub->setJson(path, body.toUtf8(), status);
    }
    Q_INVOKABLE void setNeverAnswer(const QString &path) { m_stub->setNeverAnswer(path); }
    Q_INVOKABLE int count(const QString &path) const { return m_stub->count(path); }
    Q_INVOKABLE void clearRequests() { m_stub->clearRequests(); }
    // The form parameters of the last request to path, with "signValid".
    Q_INVOKABLE QVariantMap lastParams(const QString &path) const
    {
        const HttpStub::Request request = m_stub->lastRequest(path);
        QVariantMap map;
        // A name sent twice keeps its last value in the map. "signValid" is added after the loop,
        // so it would replace a parameter of that name.
        for (const auto &pair : request.params)
            map.insert(pair.first, pair.second);
        map.insert(QStringLiteral("signValid"), request.signValid);
        return map;
    }

private:
    // Not owned: this is the address of the stub that Setup holds.
    HttpStub *m_stub;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // The stub must be running before the record is filled, because its port goes into
        // m_apiUrl. qFatal() ends the program, so no test runs without a stub.
        if (!m_stub.start())
            qFatal("tst_lessontips: the HTTP stub could not be started");
        GroupdeskRecords::handOut();
        StudentData *record = StudentData::gestance();
        record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(m_stub.port());
        record->m_lessonId = QStringLiteral("880011");
        record->m_token = QStringLiteral("token-of-the-test");
        m_evaluation.setWaitMs(500);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        collectQmlWarnings(engine);
        // The context does not take ownership; both objects are members of Setup, which the test
        // main keeps until the tests are over.
        engine->rootContext()->setContextProperty(QStringLiteral("evaluation"), &m_evaluation);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

private:
    // Declared before m_fixture, which keeps its address, and therefore destroyed after it.
    HttpStub m_stub;
    Fixture m_fixture{&m_stub};
    LessonEvaluation m_evaluation;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_lessontips, Setup)

#include "main.moc"
