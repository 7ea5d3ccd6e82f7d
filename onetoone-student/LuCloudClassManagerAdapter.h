#pragma once
#include "classroom/services/LuCloudClassManagerAdapter.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace onetoone_student {

// The student's lesson plans: the list is loaded at creation with up to
// three tries (none when an earlier adapter already failed), QML hears of a
// final failure, and the last creation try's failure is reported with its
// reason.
class LuCloudClassManagerAdapter : public ::LuCloudClassManagerAdapter
{
    Q_OBJECT
public:
    // Quality events: name and fields.
    using Reporter = std::function<void(const QString &event, const QJsonObject &fields)>;
    // Set once by the program; unset: nothing is reported.
    static void setReporter(const Reporter &reporter);

    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    int fetchCount() const { return creationFetches(); }

    // Why a list request failed, by the status of the last multipart
    // request and the reply; empty when the reply was a success.
    static QString failureText(int statusCode, const QByteArray &body);

public slots:
    // Asked by the lesson-plan menu once it is complete.
    void justGetCourseIsSuccess();

protected:
    void lessonListAnswered(const QByteArray &body) override;
};

} // namespace onetoone_student
