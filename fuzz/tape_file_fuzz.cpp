// Any bytes as an announcement file: records that, written back one per line, read back the same, or
// one of the classic errors of a failed load.
#include "platform/vb_error.h"
#include "tape/tape_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<tape::TapeLine> records;
    try {
        records = tape::ParseTapeFile(bytes);
    } catch (const vb::Error&) {
        return 0;
    }
    if (records.empty())
        std::abort();
    QString text;
    for (const tape::TapeLine& r : records) {
        if (r.Text.contains(QLatin1Char('\r')) || r.Text.contains(QLatin1Char('\n')))
            return 0; // a sentence over several lines counts as more lines when written back
        QString quoted = r.Text;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        text += u'"' + quoted + QStringLiteral("\",");
        text += QString::number(r.StepFlag) + u',' + QString::number(r.SoundFlag) + QStringLiteral("\r\n");
    }
    if (tape::ParseTapeFile(QByteArray("\xEF\xBB\xBF") + text.toUtf8()) != records)
        std::abort();
    return 0;
}
