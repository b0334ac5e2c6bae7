// Runs a fuzz driver over files instead of under the fuzzer: every seed and every input a fuzz run
// found is replayed by the test suite (and so also in the sanitizer build). A driver reports a
// fault by aborting, which fails the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        const QFileInfo given(QString::fromLocal8Bit(argv[a]));
        QStringList files;
        if (given.isDir())
            for (const QFileInfo& f :
                 QDir(given.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                files.append(f.filePath());
        else
            files.append(given.filePath());
        for (const QString& name : files) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 2;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 2;
}
