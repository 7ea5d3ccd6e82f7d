#pragma once
#include "classroom/cloudclass/CloudClassAdapterCore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// The teacher's lesson-plan service for QML (type LuCloudClassManagerAdapter 1.0):
// the shared lesson-plan core with the teacher's launch values, retries and
// replies (a Variant), plus the column change and the comment settings.
// Every call blocks in a local event loop on the GUI thread.
class LuCloudClassManagerAdapter : public CloudClassAdapterCore
{
    Q_OBJECT
public:
    using Entries = QMap<QString, QJsonObject>; // entry id -> question or resource

    static constexpr int kRepeatLessonMs = kRetryIntervalMs;
    static constexpr int kRepeatLessonLimit = kRetryLimit;

    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    // Tests shorten the waits; defaults 10000 ms each.
    void setRepeatLessonInterval(int ms) { setRetryInterval(ms); }
    void setQuestionDetailTimeout(int ms) { setDetailTimeout(ms); }
    // How often a failing question detail is asked again (default: the setting, 2).
    void setQuestionDetailRepeats(int repeats) { setDetailRepeats(repeats); }
    int repeatLessonCount() const { return retryCount(); }
    bool repeatLessonActive() const { return retryTimerActive(); }

    // The plans shown as documents (types 2 and 100), for tests and the views' C++ side.
    const QMap<qint64, QJsonArray> &planDocuments() const { return planImages(); }

    // A composite stored question rebuilt around the returned child (the
    // keys the views read, each in its type, the children in their order).
    static QJsonObject rebuildCompositeQuestion(const QJsonObject &stored, const QJsonObject &data)
    {
        return rebuildComposite(stored, data, true);
    }

public:
    Q_INVOKABLE void changeItem(qint64 planId, qint64 itemId);
    Q_INVOKABLE void getLessonCommentConfig();
};
