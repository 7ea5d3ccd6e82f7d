// Runs the fuzz target over every file of the folders named on the command
// line, for compilers without libFuzzer.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    // Called once before the first input, as libFuzzer does, so that the target's setup is in
    // place.
    LLVMFuzzerInitialize(&argc, &argv);
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        // Sorted by name for the same order on each run; subfolders are not entered.
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_driver: cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            // A fault ends the process inside this call, so the summary below prints only when
            // each input passed.
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++runs;
        }
    }
    std::printf("fuzz_driver: %d inputs, no fault\n", runs);
    // No inputs counts as a failure, so an empty or mistyped folder cannot pass.
    return runs > 0 ? 0 : 1;
}
