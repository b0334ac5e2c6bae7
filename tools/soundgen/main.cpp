// soundgen FOLDER: writes the demo sounds into the folder (data/demo/sounds).
#include "demo_sounds.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "soundgen: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const soundgen::DemoSound& s : soundgen::DemoSounds()) {
        QSaveFile f(dir.filePath(s.fileName));
        if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size() || !f.commit()) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
