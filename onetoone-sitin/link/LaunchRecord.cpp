/*
 * Adds the lesson type, as decimal text, to the inherited entry values.
 */
#include "LaunchRecord.h"

namespace onetoone_sitin {

EnterRoomValues LaunchRecord::entryValues() const
{
    EnterRoomValues v = StudentDataRecord::entryValues();
    v.lessonType = QString::number(d()->m_lessonType);
    return v;
}

} // namespace onetoone_sitin
