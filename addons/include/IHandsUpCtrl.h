#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

#define IHandsUpCtrl_iid "org.qt-project.Qt.Plugin.IHandsUpCtrl/1.0"

// What a host asks of the hands-up plug-in. The host reaches the signals
// through the meta-object by name (it does not run moc on this header).
class IHandsUpCtrl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IHandsUpCtrl() override = default;

    virtual int receiveMessage(QJsonObject message) = 0;
    virtual int requestHandsUp(QString uid, QString groupId) = 0;
    virtual int cancelHandsUp(QString uid, QString groupId) = 0;
    virtual int handsUpEvent(QString userId, int operation) = 0;
    virtual int operateHandsUp(QString uid, int groupId, int operation) = 0;
    virtual int reservedStringOperation1(QString) = 0;
    virtual int reservedStringOperation2(QString) = 0;

signals:
    void sigHandsUpEvent(QString userId, int operation);
    void sigUpdateUpStudentList(QString userId, int operation);
    void sigUpdateAllStudentList(QString userId, int state);
    void sigMsgContent(QJsonObject content);
};

Q_DECLARE_INTERFACE(IHandsUpCtrl, IHandsUpCtrl_iid)
