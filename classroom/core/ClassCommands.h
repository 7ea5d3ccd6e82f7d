#pragma once
#include "pc-common/engine/ClassStartRecord.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

class BoardCommands;
class CoursewarePageStore;
class SocketHandler;

// The received messages of the small-group student classroom and the class
// commands that change the room: which messages are acknowledged, room
// entry, refusal, eviction and the lesson's end, the sender check of every
// class command (received, replayed or the user's own), and the rights,
// roster, tools, media and lesson state those commands build. Board commands
// go on to BoardCommands; results go out through the engine's signals.
// GUI thread only.
class ClassCommands
{
public:
    // recordPath: the start-class record file.
    ClassCommands(SocketHandler &engine, BoardCommands &board, CoursewarePageStore &pages, const QString &recordPath);

    // One received text, as the link delivers it.
    void receive(const QString &text);
    // One received message; text parsed is message.
    void dispatch(const QJsonObject &message, const QString &text);
    // One class command, after its sender is checked.
    void apply(const QString &cmd, const QJsonObject &message, const QString &text);
    // "usersStatus": the server's list of who is online.
    void usersStatus(const QJsonValue &content);
    // The server confirms the own "enterRoom": the history is fetched and replayed.
    void ownEntry(const QString &uid);
    // "enterRoom" of anyone else.
    void otherEntry(const QString &uid);
    // "finish": the teacher ends the lesson (or the own user leaves); anyone else only left.
    void lessonEnd(const QString &uid);

    // After the history synchronisation: the whole room state at once.
    void showSynchronisedState();

    // The sender as the handlers see it: the uid read as an integer; empty when unreadable.
    static QString senderOf(const QJsonObject &message);

private:
    void onAv(const QJsonObject &content);
    void onAuth(const QJsonObject &content);
    void onMuteAll(const QJsonObject &content);
    void onReward(const QJsonObject &content);
    void onRoll(const QString &uid, const QJsonObject &content);
    void onResponder(const QString &uid, const QJsonObject &content);
    void onTimer(const QJsonObject &content);
    void onStartClass();
    // The stored media state with the cloud-disk file's details.
    void playStoredAv();

    SocketHandler &m_engine;
    BoardCommands &m_board;
    CoursewarePageStore &m_pages;
    ClassStartRecord m_startRecord;

    int m_avFlagState = 0;
    int m_avPlayTimeSec = 0;
    QString m_avDockId;
    // The map sigAuthtrail carries; nothing in this classroom fills it.
    QMap<QString, QString> m_rightsMap;
};
