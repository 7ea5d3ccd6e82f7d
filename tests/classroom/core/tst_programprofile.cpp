// Shared code takes the program's names and role texts from the profile its
// main sets, so a second program reads its own and never groupdesk's.
#include "ClassroomWords.h"
#include "GroupdeskProfile.h"
#include "LaunchFile.h"
#include "ProgramPath.h"
#include "ProgramProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stand-in for the teacher classroom's profile.
ProgramProfile otherProgram()
{
    // Starts from groupdesk's values, so a field not overwritten below is the same in both
    // programs and cannot tell them apart in a test.
    ProgramProfile p = GroupdeskProfile::make();
    p.programName = QStringLiteral("grouplead");
    p.lockKey = QStringLiteral("grouplead");
    p.roomUserType = QStringLiteral("TEA");
    p.qosRole = QStringLiteral("tea");
    p.launchFileName = QStringLiteral("miniTemp.ini");
    p.logFileBase = QStringLiteral("lead");
    return p;
}

// Returns false when the file cannot be opened or fewer bytes than given were taken. The file is
// closed, and so flushed, when f goes out of scope.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

class TestProgramProfile : public QObject
{
    Q_OBJECT
private slots:
    // The current profile is shared by the whole process. Qt Test runs this after each test
    // function and each data row, also after a failed check has left the test early, so no profile
    // leaks into the next one.
    void cleanup() { ProgramProfile::setCurrent(GroupdeskProfile::make()); }

    void launchFileOfTheProgram_data();
    void launchFileOfTheProgram();
    void roomEntryUserTypeFollowsTheProfile();
    void logBase();
};

void TestProgramProfile::launchFileOfTheProgram_data()
{
    QTest::addColumn<bool>("other");
    QTest::addColumn<QStringList>("files");  // present in the temp folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const QStringList both{"miniStuTemp.ini", "miniTemp.ini"};
    QTest::newRow("groupdesk reads its own") << false << both << int(LaunchFile::Read) << "miniStuTemp.ini";
    QTest::newRow("the other program reads its own") << true << both << int(LaunchFile::Read) << "miniTemp.ini";
    // Only groupdesk's file is there while the other profile is current: the result must be NoFile
    // with empty text, with no fallback to the file that exists.
    QTest::newRow("groupdesk's file is not the other's") << true << QStringList{"miniStuTemp.ini"}
                                                        << int(LaunchFile::NoFile) << "";
}

void TestProgramProfile::launchFileOfTheProgram()
{
    QFETCH(bool, other);
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QFETCH(QString, text);
    ProgramProfile::setCurrent(other ? otherProgram() : GroupdeskProfile::make());
    QTemporaryDir dir;
    // The trailing slash matters, because file names are appended to this text directly.
    const QString folder = dir.filePath(QStringLiteral("Lumo/temp/"));
    QVERIFY(QDir().mkpath(folder));
    // Each file holds its own name as content, so the text read back tells which of the two was
    // opened.
    for (const QString &name : files)
        QVERIFY(writeFile(folder + name, name.toUtf8()));

    const LaunchFile file = LaunchFile::read(folder);
    QCOMPARE(int(file.status()), status);
    QCOMPARE(file.text(), text);
    // The path is expected in the NoFile row as well, so it names the file looked for, not only
    // one that was found.
    QCOMPARE(file.filePath(), folder + ProgramProfile::current().launchFileName);
}

// The vocabulary is read when a message is built, not when the program starts.
void TestProgramProfile::roomEntryUserTypeFollowsTheProfile()
{
    // Two profiles are set in one run: a value remembered from the first read would still give TEA
    // at the second comparison.
    ProgramProfile::setCurrent(otherProgram());
    QCOMPARE(ClassroomWords::userTypeValue, QStringLiteral("TEA"));
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    QCOMPARE(ClassroomWords::userTypeValue, QStringLiteral("STU"));
}

// The profile with logFileBase set to "lead" gives that text back, while groupdesk's own profile
// gives the name of the running program file.
void TestProgramProfile::logBase()
{
    QCOMPARE(GroupdeskProfile::make().logBase(), ProgramPath::fileName());
    QCOMPARE(otherProgram().logBase(), QStringLiteral("lead"));
}

QTEST_GUILESS_MAIN(TestProgramProfile)
#include "tst_programprofile.moc"
