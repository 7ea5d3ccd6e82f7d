// The one-to-one classrooms' launch files, "stutempattend.ini" of the
// observer and "stutemp.ini" of the student: each read into its record, and
// the connection the start-up's server list request reads.
#include "FuzzSupport.h"
#include "classroom/core/SettingFile.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-student/DuopupilProfile.h"
#include "onetoone-student/StudentData.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir *g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    ProgramProfile::setCurrent(DuopupilProfile::make());
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    (void)::ResetIpSettingFile::connectionOf(text);
    SettingFile settings(g_dir->filePath(QStringLiteral("stuconfig.ini")));
    onetoone_sitin::StudentData observer(&settings);
    observer.setDocumentParsing(text);
    onetoone_student::StudentData student(&settings);
    student.setDocumentParsing(text);
    return 0;
}
