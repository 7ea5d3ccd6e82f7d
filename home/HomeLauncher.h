#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Starts the suite's programs for the home: writes their launch files into
// Documents/Lumo/temp (folder 0700, files 0600) and starts them from the
// program folder without arguments. It owns every program it starts, so a
// screen that goes away leaves its classroom running; the end of a program
// is told to whoever asked for the start while that one still lives.
class HomeLauncher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStartWaitMs = 5000;

    static HomeLauncher *getInstance();
    explicit HomeLauncher(QObject *parent = nullptr);

    // Documents + "/Lumo/temp/".
    static QString launchFolder();
    // Both documents indented, as the readers split them: doc1 "###" doc2.
    static QByteArray launchDocument(const QJsonObject &first, const QJsonObject &second);

    // Writes launchFolder() + fileName whole; false when it could not.
    bool writeLaunchFile(const QString &fileName, const QByteArray &content);

    // Starts <program folder>/<name> (without arguments unless given) and,
    // when asked to, waits up to kStartWaitMs for it. onEnd runs when it
    // ends, unless `listener` is gone by then. False when the program did
    // not start (not awaited: false only when it could not even be tried).
    bool start(const QString &name, QObject *listener, const std::function<void()> &onEnd,
               const QStringList &arguments = QStringList(), bool waitForStart = true);

    // Starts <program folder>/<name> detached: not owned, it outlives the
    // home. `environment` is added to this process's own for it alone (a
    // secret there is readable by this user only, unlike the command line).
    bool startDetached(const QString &name, const QStringList &arguments,
                       const QMap<QString, QString> &environment = QMap<QString, QString>());

    // Tests: where the programs are (default: the running program's folder).
    void setProgramFolder(const QString &folder);

private:
    QString m_programFolder;
};
