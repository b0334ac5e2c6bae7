#pragma once
// The bundled demo sounds, made from code so that every byte in data/demo/sounds has a known source.
#include <QByteArray>
#include <QString>
#include <vector>

namespace soundgen {

struct DemoSound {
    QString fileName;
    QByteArray bytes;
};

std::vector<DemoSound> DemoSounds();

} // namespace soundgen
