// in4tool make DESCRIPTION.toml OUT.in4   writes a settings file from a readable description
// in4tool dump IN.in4                      prints a settings file as a description
#include "in4_description.h"
#include "platform/vb_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr, "usage: in4tool make DESCRIPTION.toml OUT.in4\n       in4tool dump IN.in4\n");
    return 2;
}

bool readAll(const QString& path, QByteArray& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "in4tool: cannot read %s\n", qPrintable(path));
        return false;
    }
    out = f.readAll();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        if (command == QLatin1String("make") && argc == 4) {
            const QString in = QString::fromLocal8Bit(argv[2]);
            QByteArray text;
            if (!readAll(in, text))
                return 1;
            const settings::SettingsRecord r = in4::ReadDescription(text, in, QFileInfo(in).absolutePath());
            const QByteArray bytes = settings::EncodeSettings(r);
            QSaveFile out(QString::fromLocal8Bit(argv[3]));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                std::fprintf(stderr, "in4tool: cannot write %s\n", argv[3]);
                return 1;
            }
            return 0;
        }
        if (command == QLatin1String("dump") && argc == 3) {
            QByteArray bytes;
            if (!readAll(QString::fromLocal8Bit(argv[2]), bytes))
                return 1;
            const QByteArray text = in4::WriteDescription(settings::DecodeSettings(bytes));
            std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
            return 0;
        }
    } catch (const in4::DescriptionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "in4tool: %s\n", qPrintable(e.description()));
        return 1;
    }
    return usage();
}
