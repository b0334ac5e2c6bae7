#include "route/fare_file.h"

#include "platform/cp932.h"
#include "platform/file_access.h"
#include "platform/vb_error.h"
#include "route/data_io.h"

#include <cstring>

namespace route {
namespace {

void putU16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// Reads the records from any byte source with the read(char*, n) of BinaryReader.
template <typename Source> std::vector<StopRecord> readRecords(Source& in, int count) {
    std::vector<StopRecord> records;
    if (count <= 0)
        return records;
    // Refused before anything is stored: the table has room for 301 rows only.
    if (count > kRouteRows)
        vb::raise(vb::SubscriptOutOfRange);
    records.resize(static_cast<size_t>(count));
    QByteArray name;
    unsigned char fixed[2 + 2 * kFareCount];
    for (StopRecord& rec : records) {
        unsigned char len[2];
        in.read(reinterpret_cast<char*>(len), 2);
        const int nameBytes = len[0] | (len[1] << 8);
        name.resize(nameBytes);
        if (nameBytes > 0)
            in.read(name.data(), nameBytes);
        rec.Name = cp932::toUnicode(name);
        in.read(reinterpret_cast<char*>(fixed), sizeof fixed);
        rec.TicketNumber = static_cast<int16_t>(fixed[0] | (fixed[1] << 8));
        int16_t* fares = rec.Fares.data();
        for (int i = 0; i < kFareCount; ++i)
            fares[i] = static_cast<int16_t>(fixed[2 + 2 * i] | (fixed[3 + 2 * i] << 8));
    }
    return records;
}

class MemorySource {
public:
    explicit MemorySource(const QByteArray& b) : b_(b) {}
    void read(char* into, qsizetype n) {
        if (n > b_.size() - pos_)
            vb::raise(vb::InputPastEndOfFile);
        std::memcpy(into, b_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
    }

private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

} // namespace

QString WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    // A closing backslash is a habit from systems that separate folders with it; kept, it would
    // become part of the file's name.
    if (folder.endsWith(QLatin1Char('\\')))
        return folder.chopped(1) + QLatin1Char('/');
    return folder + QLatin1Char('/');
}

qint64 LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    qint64 v = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (v > (INT64_MAX - 9) / 10)
            break;
        v = v * 10 + (text[i].unicode() - '0');
    }
    return v;
}

QString RouteBaseName(const QString& routeNumberText) {
    return QString::number(LeadingNumber(routeNumberText));
}

QString FareFilePath(const QString& folderText, const QString& routeNumberText) {
    return WithTrailingSeparator(folderText) + RouteBaseName(routeNumberText) + QStringLiteral(".hy3");
}

QByteArray SerializeFareFile(const std::vector<StopRecord>& records) {
    if (records.size() > 32767)
        vb::raise(vb::Overflow);
    QByteArray out;
    putU16(out, static_cast<uint16_t>(records.size()));
    for (const StopRecord& rec : records) {
        const QByteArray name = cp932::fromUnicode(rec.Name);
        if (name.size() > 0xFFFF)
            vb::raise(vb::Overflow);
        putU16(out, static_cast<uint16_t>(name.size()));
        out.append(name);
        putU16(out, static_cast<uint16_t>(rec.TicketNumber));
        for (int i = 1; i <= kFareCount; ++i)
            putU16(out, static_cast<uint16_t>(rec.Fares(i)));
    }
    return out;
}

std::vector<StopRecord> ParseFareFile(const QByteArray& bytes) {
    MemorySource in(bytes);
    unsigned char c[2];
    in.read(reinterpret_cast<char*>(c), 2);
    return readRecords(in, static_cast<int16_t>(c[0] | (c[1] << 8)));
}

LoadOutcome LoadRouteFile(const QString& folderText, const QString& routeNumberText, int16_t startSection,
                          RouteTable& table, int16_t& stopCount, int16_t& currentStopIndex) {
    const QString path = FareFilePath(folderText, routeNumberText);
    // The existence test comes first so that a missing file is reported as such.
    platform::CheckOpenForInput(path);

    std::vector<StopRecord> records;
    int count = 0;
    {
        platform::BinaryReader in(path);
        count = in.readInt16();
        if (count == 0)
            return LoadOutcome::NoRecords;
        if (count - 1 < startSection)
            return LoadOutcome::SectionBeyondCount;
        records = readRecords(in, count);
    }

    DataIo::ClearRouteTable(table);
    for (int e = 1; e <= count; ++e) {
        const StopRecord& rec = records[static_cast<size_t>(e - 1)];
        DataIo::StoreField(table, e, 1, QVariant(rec.Name));
        DataIo::StoreField(table, e, 2, int{rec.TicketNumber});
        for (int k = 3; k <= 2 + kFareCount; ++k)
            DataIo::StoreField(table, e, k, int{rec.Fares(k - 2)});
    }
    stopCount = static_cast<int16_t>(count);
    currentStopIndex = static_cast<int16_t>(startSection - 1);
    return LoadOutcome::Loaded;
}

QString RefusalMessage(LoadOutcome outcome) {
    switch (outcome) {
    case LoadOutcome::NoRecords:
        return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    case LoadOutcome::SectionBeyondCount:
        return QStringLiteral(
            "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    case LoadOutcome::Loaded:
        break;
    }
    return QString();
}

} // namespace route
