#include "route/fare_file.h"

#include "platform/cp932.h"
#include "platform/file_access.h"
#include "platform/vb_error.h"
#include "route/data_io.h"

#include <bit>
#include <cstring>
#include <memory>
#include <optional>

namespace route {
namespace {

void putU16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// Little-endian 16-bit values, whatever the host's byte order.
inline uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void decodeFares(const unsigned char* from, int16_t* into) {
    if constexpr (std::endian::native == std::endian::little) {
        // In 16-byte pieces: one fixed-size copy of 300 bytes becomes a slow string move.
        constexpr size_t kBytes = 2 * kFareCount, kPiece = 16;
        auto* to = reinterpret_cast<unsigned char*>(into);
        size_t i = 0;
        for (; i + kPiece <= kBytes; i += kPiece)
            std::memcpy(to + i, from + i, kPiece);
        std::memcpy(to + i, from + i, kBytes - i);
    } else {
        for (int i = 0; i < kFareCount; ++i)
            into[i] = static_cast<int16_t>(le16(from + 2 * i));
    }
}

// The records' bytes, gathered in one sequential pass over a byte source with the readSome(char*,
// max) of BinaryReader: nothing is decoded until every record is known to be complete, so that a
// short file fails before anything is stored. At most one read goes past the last record.
class RecordBytes {
public:
    template <typename Source> RecordBytes(Source& in, int count) {
        if (count <= 0)
            return;
        // Refused before anything is stored: the table has room for 301 rows only.
        if (count > kRouteRows)
            vb::raise(vb::SubscriptOutOfRange);
        starts_.reserve(static_cast<size_t>(count));
        // Room for names of up to 40 bytes; the buffer doubles for longer ones.
        grow(static_cast<size_t>(count) * (kRecordFixedBytes + 40));
        size_t next = 0; // where the next record starts
        while (starts_.size() < static_cast<size_t>(count)) {
            // Every complete record in what has arrived so far.
            while (starts_.size() < static_cast<size_t>(count) && next + 2 <= used_) {
                const size_t end = next + kRecordFixedBytes + le16(data() + next);
                if (end > used_)
                    break;
                starts_.push_back(next);
                next = end;
            }
            if (starts_.size() == static_cast<size_t>(count))
                break;
            if (used_ == capacity_)
                grow(2 * capacity_);
            const qsizetype got =
                in.readSome(bytes_.get() + used_, static_cast<qsizetype>(capacity_ - used_));
            if (got <= 0)
                vb::raise(vb::InputPastEndOfFile);
            used_ += static_cast<size_t>(got);
        }
    }

    int count() const { return static_cast<int>(starts_.size()); }

    // Record e (0-based) into rec, every field of it.
    void decode(int e, StopRecord& rec) const {
        const unsigned char* p = data() + starts_[static_cast<size_t>(e)];
        const int nameBytes = le16(p);
        // Into the row's own text, whose storage a previous route leaves for reuse.
        cp932::toUnicodeInto(reinterpret_cast<const char*>(p + 2), nameBytes, rec.Name);
        p += 2 + nameBytes;
        rec.TicketNumber = static_cast<int16_t>(le16(p));
        decodeFares(p + 2, rec.Fares.data());
    }

private:
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes_.get()); }

    // Grows without initialising: every byte below used_ is read from the file.
    void grow(size_t capacity) {
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (used_ > 0)
            std::memcpy(bigger.get(), bytes_.get(), used_);
        bytes_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    size_t used_ = 0;
    size_t capacity_ = 0;
    std::vector<size_t> starts_;
};

template <typename Source> std::vector<StopRecord> readRecords(Source& in, int count) {
    const RecordBytes bytes(in, count);
    std::vector<StopRecord> records(static_cast<size_t>(bytes.count()));
    for (int e = 0; e < bytes.count(); ++e)
        bytes.decode(e, records[static_cast<size_t>(e)]);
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
    qsizetype readSome(char* into, qsizetype max) {
        const qsizetype n = std::min(max, b_.size() - pos_);
        std::memcpy(into, b_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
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
    // One open serves as the existence test too: this reader never creates a file, and a missing
    // file, folder or unreadable path fails here with the numbers a separate test would give.

    std::optional<RecordBytes> records;
    int count = 0;
    {
        platform::BinaryReader in(path);
        count = in.readInt16();
        if (count == 0)
            return LoadOutcome::NoRecords;
        if (count - 1 < startSection)
            return LoadOutcome::SectionBeyondCount;
        records.emplace(in, count);
    }

    // Every record is complete: the table is replaced as a whole, each row with all its fields
    // (name, ticket number, fares 1..150) and the rows past the file emptied, which leaves it as
    // storing field after field would.
    DataIo::StoreRows(table, count, [&](int row, route::StopRecord& rec) { records->decode(row - 1, rec); });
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
