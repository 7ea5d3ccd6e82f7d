// Setup of the cloud-class view tests: the real lesson-plan and homework
// services talk to an HTTP stub on 127.0.0.1; QML reaches the stub, a folder
// of image files and the engine's warnings through the context property
// "fixture".

#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "ServiceTestSetup.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QVariantMap>
#include <QtQml>
#include <QtQuickTest>

namespace {

// QVariantMap holds one value per name and sorts by key, so the pairs a=1, a=2 become {a: 2}, and
// the order in which they were sent is lost.
QVariantMap pairsToMap(const HttpStub::Pairs &pairs)
{
    QVariantMap map;
    for (const auto &pair : pairs)
        map.insert(pair.first, pair.second);
    return map;
}

} // namespace

// QML's handle on the C++ side of the tests. It borrows the stub and the folder from Setup without
// owning them, so both have to outlive every call made on it.
class Fixture : public QObject
{
    Q_OBJECT
public:
    explicit Fixture(HttpStub *stub, QTemporaryDir *dir, QObject *parent = nullptr)
        : QObject(parent), m_stub(stub), m_dir(dir)
    {
    }

    Q_INVOKABLE void setJson(const QString &path, const QString &json) { m_stub->setJson(path, json.toUtf8()); }
    // The reply is put together by hand here, so the JSON content type has to be added explicitly.
    // The text goes out as UTF-8 without being parsed, so a test can also queue malformed JSON.
    Q_INVOKABLE void enqueueJson(const QString &path, const QString &json)
    {
        HttpStub::Reply reply;
        reply.headers.append(HttpStub::Header("Content-Type", "application/json"));
        reply.body = json.toUtf8();
        m_stub->enqueueReply(path, reply);
    }
    // A reply file of data/ below the test folder.
    Q_INVOKABLE bool setReplyFile(const QString &path, const QString &name)
    {
        return m_stub->setReplyFile(path, QStringLiteral(QUICK_TEST_SOURCE_DIR "/data/") + name);
    }
    Q_INVOKABLE void clearReply(const QString &path) { m_stub->clearReply(path); }
    Q_INVOKABLE void clearRequests() { m_stub->clearRequests(); }
    Q_INVOKABLE int count(const QString &path) const { return m_stub->count(path); }

    // Each request to path, in order: {params: {...}, query: {...}}.
    Q_INVOKABLE QVariantList requests(const QString &path) const
    {
        QVariantList list;
        for (const HttpStub::Request &request : m_stub->requests(path)) {
            QVariantMap entry;
            entry.insert(QStringLiteral("params"), pairsToMap(request.params));
            entry.insert(QStringLiteral("query"), pairsToMap(request.query));
            // A third key beside the two named above, which lets a QML test check the signature
            // verdict of each request on its own.
            entry.insert(QStringLiteral("signValid"), request.signValid);
            list.append(entry);
        }
        return list;
    }

    // A small image file in the test's folder; returns its absolute path.
    Q_INVOKABLE QString makeImage(const QString &name)
    {
        const QString path = m_dir->filePath(QStringLiteral("images/") + name);
        // QImage::save() creates no directories, so the parent is made first. The name may hold a
        // subfolder: "a/b.png" ends up in images/a/b.png.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The format is given explicitly, so the content is PNG whatever suffix the name has.
        image.save(path, "PNG");
        return path;
    }

    // Writes to state shared by the whole process: the id stays in force for later tests until one
    // sets it again.
    Q_INVOKABLE void setCoursewareId(const QString &id) { TemporaryParameter::gestance()->m_currentCoursewareId = id; }

    // Warnings the engine raised from the production views since the last clear.
    Q_INVOKABLE QStringList warnings() const { return m_warnings; }
    Q_INVOKABLE void clearWarnings() { m_warnings.clear(); }

public slots:
    // Keeps an error only if its address contains "/classroom/qml/"; errors from Qt's own modules,
    // or with no address, are dropped.
    void collect(const QList<QQmlError> &errors)
    {
        for (const QQmlError &error : errors) {
            if (error.url().toString().contains(QLatin1String("/classroom/qml/")))
                m_warnings.append(error.toString());
        }
    }

private:
    HttpStub *m_stub;
    QTemporaryDir *m_dir;
    QStringList m_warnings;
};

// Qt Quick Test calls applicationAvailable() once, then qmlEngineAvailable() with a new engine for
// each QML test file. Stub, fixture and collected warnings therefore carry over from one test file
// to the next, unless a test clears them.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_stub = new HttpStub(this);
        // The order matters: the services can be pointed at the stub only once it is listening. A
        // failure of any of the three steps ends the run below.
        m_ready = m_stub->start() && m_dir.isValid() && ServiceTest::pointServicesAt(*m_stub, m_dir);
        if (!m_ready)
            qFatal("tst_cloudviews: the HTTP stub could not be started");
        TemporaryParameter::gestance()->m_currentCoursewareId = QStringLiteral("123qzv456");
        // As a child of Setup the fixture is deleted after m_dir is gone, so its destructor must
        // not touch the folder.
        m_fixture = new Fixture(m_stub, &m_dir, this);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
        qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
        qmlRegisterType(QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/FakeWritingBoard.qml")),
                        "LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
        // Has to be repeated for each engine; the one fixture gathers the warnings of them all.
        connect(engine, &QQmlEngine::warnings, m_fixture, &Fixture::collect);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_fixture);
    }

private:
    HttpStub *m_stub = nullptr;
    Fixture *m_fixture = nullptr;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_cloudviews, Setup)

#include "main.moc"
