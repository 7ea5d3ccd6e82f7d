// The previewer's launch file "courware.ini", read into its record.
#include "FuzzSupport.h"
#include "classroom/core/SettingFile.h"
#include "previewer/core/StudentData.h"

#include <QTemporaryDir>

namespace {
// Made once at start-up and kept for the whole process, this folder gives the settings object of
// each input the same stuconfig.ini path.
QTemporaryDir *g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("glancer"), QStringLiteral("TEA"));
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SettingFile settings(g_dir->filePath(QStringLiteral("stuconfig.ini")));
    // The record is built on the settings object, so it is declared after it and destroyed first.
    previewer::StudentData record(&settings);
    record.setDocumentParsing(fuzzText(data, size));
    return 0;
}
