#pragma once
#include "LuHttpResponseHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class LuHttpClient;
class QTimer;

// The student's reminders: fetched page by page, polled every five minutes
// for new ones, marked read. Also hands the hidden environment page the
// current environment and passes a new choice on to the switch.
class LuMassgeRemindManager : public QObject, public LuHttpResponseHandler
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 300000;

    struct Options
    {
        LuHttpClient *client = nullptr;   // default: the process-wide client
        int pollMs = kPollMs;
    };
    // What instances made by QML use.
    static void setDefaults(const Options &options);

    explicit LuMassgeRemindManager(QObject *parent = nullptr);
    LuMassgeRemindManager(const Options &options, QObject *parent);

    Q_INVOKABLE void getRemind(int type, int page);
    Q_INVOKABLE void getNewRemind(int type, int page);
    Q_INVOKABLE void getRemindTag(const QJsonArray &idList);
    Q_INVOKABLE void getCurrentStage();
    Q_INVOKABLE void updateStage(int netType, const QString &stageInfo);

signals:
    void requestTimerOut();
    void sigStageInfo(int netType, QString stageInfo);
    void remindChange(QJsonObject remindData);
    void remindTagChange(QJsonObject remindTag);
    void remindNewChange(QJsonObject remindNew);

public slots:
    void onSearchRmind();

private:
    LuHttpClient *client() const;
    // The answer's "data" on success; false when there was none to hand on.
    bool fetch(int type, int page, const char *method, QJsonObject *data, bool *empty);

    Options m_options;
    LuHttpClient *m_httpClient;
    QTimer *m_pollTimer;
};
