#pragma once
#include <QString>

// The file that remembers the last lesson whose start was applied, so that a
// restarted program (or the history replay) does not reset the board again
// for the same lesson's start. It holds the lesson id alone.
class ClassStartRecord
{
public:
    // path: the record file; its folder is created when missing.
    explicit ClassStartRecord(const QString &path);

    // True when the file already names lessonId: the start was applied
    // before. Otherwise the file is rewritten to lessonId and the answer is
    // false, also when the file cannot be opened (then nothing is written).
    bool markStarted(const QString &lessonId) const;

    QString path() const { return m_path; }

private:
    QString m_path;
};
