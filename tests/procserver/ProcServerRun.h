#pragma once
// A copy of lumoPrcSvr in a folder of its own (its lumo.ini and Dodud.dll
// beside it, as installed), started without arguments and watched through
// its standard output, which is where it writes all its lines.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QtTest>

#include <sys/stat.h>

namespace procserver_test {

inline QString binary(const QString &name)
{
    return QStringLiteral(LUMO_BIN_DIR "/") + name;
}

// The socket folder lives in the runtime folder, which Qt wants to exist, 0700.
inline bool makeRuntimeFolder()
{
    const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
    return !run.isEmpty() && QDir().mkpath(QString::fromLocal8Bit(run)) && ::chmod(run.constData(), 0700) == 0;
}

inline QString socketPath(const QString &name = QStringLiteral("server-listen"))
{
    return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/lumo/") + name;
}

// "Group/key" → value pairs written as an INI file.
inline bool writeIni(const QString &path, const QMap<QString, QString> &values)
{
    QFile::remove(path);
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.sync();
    return s.status() == QSettings::NoError;
}

// Copies the program into folder beside the build's lumo.ini, with the given
// settings laid over it.
inline bool installProgram(const QString &folder, const QMap<QString, QString> &settings)
{
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/lumoPrcSvr");
    QFile::remove(program);
    if (!QFile::copy(binary(QStringLiteral("lumoPrcSvr")), program))
        return false;
    QMap<QString, QString> all;
    QSettings base(binary(QStringLiteral("lumo.ini")), QSettings::IniFormat);
    for (const QString &k : base.allKeys())
        all.insert(k, base.value(k).toString());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        all.insert(it.key(), it.value());
    return writeIni(folder + QStringLiteral("/lumo.ini"), all);
}

class ProcServerRun
{
public:
    explicit ProcServerRun(const QString &folder)
        : m_folder(folder)
    {
        m_process.setProgram(folder + QStringLiteral("/lumoPrcSvr"));
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~ProcServerRun() { stop(); }

    QProcess &process() { return m_process; }

    bool start(const QString &workingDirectory = QString())
    {
        m_process.setWorkingDirectory(workingDirectory.isEmpty() ? QDir::tempPath() : workingDirectory);
        m_started.start();
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    qint64 sinceStart() const { return m_started.elapsed(); }

    QStringList lines()
    {
        m_buffer += m_process.readAllStandardOutput();
        const int end = m_buffer.lastIndexOf('\n');
        if (end >= 0) {
            for (const QByteArray &l : m_buffer.left(end).split('\n'))
                m_lines.append(QString::fromUtf8(l));
            m_buffer.remove(0, end + 1);
        }
        return m_lines;
    }
    QString output() { return lines().join(QLatin1Char('\n')); }
    int count(const QRegularExpression &re) { return lines().filter(re).size(); }
    int count(const QString &start)
    {
        int n = 0;
        for (const QString &l : lines())
            n += l.startsWith(start) ? 1 : 0;
        return n;
    }
    // Waits, with the event loop running, until n lines start with `start`.
    bool waitForLines(const QString &start, int n = 1, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (count(start) < n) {
            if (t.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return count(start) >= n;
            QTest::qWait(20);
        }
        return true;
    }
    // The first line starting with `start`, empty when none.
    QString line(const QString &start)
    {
        for (const QString &l : lines()) {
            if (l.startsWith(start))
                return l;
        }
        return QString();
    }
    int mark() { return lines().size(); }
    QStringList linesSince(int mark) { return lines().mid(mark); }

private:
    QString m_folder;
    QProcess m_process;
    QElapsedTimer m_started;
    QByteArray m_buffer;
    QStringList m_lines;
};

// lumo_ipcsend with the given arguments; runs the event loop while it works.
inline QString ipcsend(const QStringList &args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(binary(QStringLiteral("lumo_ipcsend")), args);
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The request text of the classrooms: six fields, each followed by ";".
inline QString requestText(const QString &base, const QString &file, const QString &token, const QString &lessonId,
                           const QString &appVersion, const QString &apiVersion)
{
    return QStringList{base, file, token, lessonId, appVersion, apiVersion}.join(QLatin1Char(';')) + QLatin1Char(';');
}

} // namespace procserver_test
