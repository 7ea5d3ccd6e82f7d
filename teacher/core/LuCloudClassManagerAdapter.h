#pragma once
#include <QObject>
#include <QString>

// The teacher's lesson-plan service for QML (type LuCloudClassManagerAdapter 1.0).
class LuCloudClassManagerAdapter : public QObject
{
    Q_OBJECT
public:
    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    // True exactly once per user: the first start on questions leaves
    // "oneStartLesson.dll" in the application's data folder.
    Q_INVOKABLE bool getIsOneQuestion();
    // Default: the writable application-data folder of "grouplead".
    void setMarkerFolder(const QString &folder) { m_markerFolder = folder; }
    QString markerPath() const;

private:
    QString m_markerFolder;
};
