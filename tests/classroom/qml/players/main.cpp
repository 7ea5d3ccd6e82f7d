// Setup of the media player tests: a silent MP3, a motion-JPEG MP4 and (with
// sox) a WAV are made in a temporary folder and served by the HTTP stub with
// byte ranges, as a media server does; "/media/hang.mp4" never answers and
// "/media/missing.mp3" is not there. QML reaches the stub as "fixture".
#include "tests/classroom/qml/support/QmlWarnings.h"
#include "MediaFiles.h"

#include <HttpStub.h>

#include <QTemporaryDir>
#include <QtQuickTest>

class Fixture : public QObject
{
    Q_OBJECT
public:
    explicit Fixture(HttpStub *stub, QObject *parent = nullptr) : QObject(parent), m_stub(stub) {}

    Q_INVOKABLE QString url(const QString &path) const { return m_stub->url(path); }
    Q_INVOKABLE int count(const QString &path) const { return m_stub->count(path); }
    Q_INVOKABLE bool hasWav() const { return m_hasWav; }
    void setHasWav(bool has) { m_hasWav = has; }

private:
    HttpStub *m_stub;
    bool m_hasWav = false;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        if (!m_dir.isValid() || !m_stub.start())
            qFatal("tst_mediaplayers: no folder or no HTTP stub");
        const QString mp3 = m_dir.filePath(QStringLiteral("tone.mp3"));
        const QString mp4 = m_dir.filePath(QStringLiteral("clip.mp4"));
        const QString wav = m_dir.filePath(QStringLiteral("tone.wav"));
        if (!MediaFiles::writeSilentMp3(mp3, 3000) || !MediaFiles::writeMjpegMp4(mp4, 160, 120, 20, 10))
            qFatal("tst_mediaplayers: the media files could not be made");
        serve(QStringLiteral("/media/tone.mp3"), mp3);
        serve(QStringLiteral("/media/clip.mp4"), mp4);
        if (MediaFiles::writeWavWithSox(wav, 3000)) {
            serve(QStringLiteral("/media/tone.wav"), wav);
            m_fixture.setHasWav(true);
        }
        m_stub.setNeverAnswer(QStringLiteral("/media/hang.mp4"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        collectQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

private:
    void serve(const QString &path, const QString &file)
    {
        m_stub.setReplyFile(path, file);
        m_stub.setAcceptRanges(path);
    }

    QTemporaryDir m_dir;
    HttpStub m_stub;
    Fixture m_fixture{&m_stub};
};

QUICK_TEST_MAIN_WITH_SETUP(tst_mediaplayers, Setup)

#include "main.moc"
