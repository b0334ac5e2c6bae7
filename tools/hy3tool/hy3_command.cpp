#include "hy3_command.h"

#include "tool_io.h"

#include "hy3csv.h"
#include "platform/vb_error.h"
#include "route/fare_file.h"

#include <QFile>
#include <QSaveFile>

namespace hy3tool {
namespace {

const char kUsage[] = "usage: hy3tool make [--encoding utf-8|cp932] IN.csv OUT.hy3\n"
                      "       hy3tool dump [--bom] IN.hy3 [OUT.csv]\n";

int usage(QIODevice& err, const QString& problem) {
    return tools::Usage(err, "hy3tool", problem, kUsage);
}

bool readAll(const QString& path, QByteArray& bytes, QIODevice& err) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        tools::Say(err, QStringLiteral("hy3tool: cannot read %1: %2").arg(path, f.errorString()));
        return false;
    }
    bytes = f.readAll();
    return true;
}

// The output appears under its name only once it is complete.
bool writeWhole(const QString& path, const QByteArray& bytes, QIODevice& err) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        tools::Say(err, QStringLiteral("hy3tool: cannot write %1: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

int make(const QStringList& args, QIODevice& err) {
    hy3csv::Encoding encoding = hy3csv::Encoding::Auto;
    QStringList paths;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        if (a == QLatin1String("--encoding") || a.startsWith(QLatin1String("--encoding="))) {
            QString value;
            if (a.contains(QLatin1Char('=')))
                value = a.section(QLatin1Char('='), 1);
            else if (i + 1 < args.size())
                value = args[++i];
            value = value.toLower();
            if (value == QLatin1String("utf-8") || value == QLatin1String("utf8"))
                encoding = hy3csv::Encoding::Utf8;
            else if (value == QLatin1String("cp932") || value == QLatin1String("shift_jis") ||
                     value == QLatin1String("sjis"))
                encoding = hy3csv::Encoding::Cp932;
            else
                return usage(err, QStringLiteral("unknown encoding \"%1\"").arg(value));
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usage(err, QStringLiteral("unknown option %1").arg(a));
        } else {
            paths << a;
        }
    }
    if (paths.size() != 2)
        return usage(err, QStringLiteral("make needs an input CSV and an output .hy3"));

    QByteArray csv;
    if (!readAll(paths[0], csv, err))
        return 1;
    QByteArray image;
    try {
        image = route::SerializeFareFile(hy3csv::ReadStops(csv, encoding));
    } catch (const hy3csv::CsvError& e) {
        tools::Say(err, e.format(paths[0]));
        return 1;
    }
    return writeWhole(paths[1], image, err) ? 0 : 1;
}

// Where each record's name length sits, to tell how a file that does not parse goes wrong.
struct Layout {
    int count = 0;
    int completeRecords = 0;
    qsizetype end = 0; // byte just past the last complete record
};

Layout scan(const QByteArray& b) {
    Layout l;
    if (b.size() < 2)
        return l;
    auto u16 = [&](qsizetype at) {
        return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
    };
    l.count = static_cast<int16_t>(u16(0));
    l.end = 2;
    for (int r = 0; r < l.count; ++r) {
        if (l.end + 2 > b.size())
            break;
        const qsizetype next = l.end + 2 + u16(l.end) + 2 + 2 * route::kFareCount;
        if (next > b.size())
            break;
        l.end = next;
        ++l.completeRecords;
    }
    return l;
}

int dump(const QStringList& args, QIODevice& out, QIODevice& err) {
    bool bom = false;
    QStringList paths;
    for (const QString& a : args) {
        if (a == QLatin1String("--bom"))
            bom = true;
        else if (a.startsWith(QLatin1String("--")) && a.size() > 2)
            return usage(err, QStringLiteral("unknown option %1").arg(a));
        else
            paths << a;
    }
    if (paths.isEmpty() || paths.size() > 2)
        return usage(err, QStringLiteral("dump needs an input .hy3 and at most one output CSV"));
    const QString in = paths[0];

    QByteArray bytes;
    if (!readAll(in, bytes, err))
        return 1;
    const Layout layout = scan(bytes);
    if (bytes.size() < 2) {
        tools::Say(err, QStringLiteral("%1: the file is too short to hold a record count").arg(in));
        return 1;
    }
    std::vector<route::StopRecord> records;
    try {
        records = route::ParseFareFile(bytes);
    } catch (const vb::Error& e) {
        if (e.number() == vb::SubscriptOutOfRange)
            tools::Say(err, QStringLiteral("%1: %2 records; the board holds at most %3")
                                .arg(in, QString::number(layout.count), QString::number(route::kRouteRows)));
        else
            tools::Say(err, QStringLiteral("%1: the file ends inside record %2 of the %3 its count gives")
                                .arg(in, QString::number(layout.completeRecords + 1),
                                     QString::number(layout.count)));
        return 1;
    }
    // Oddities the board lets pass are worth a word but still dump.
    if (layout.count <= 0)
        tools::Say(err, QStringLiteral("%1: the record count is %2, so the file has no stops")
                            .arg(in, QString::number(layout.count)));
    else if (layout.end < bytes.size())
        tools::Say(err, QStringLiteral("%1: %2 bytes after the last record are not read")
                            .arg(in, QString::number(bytes.size() - layout.end)));
    for (size_t r = 0; r < records.size(); ++r)
        if (records[r].Name.contains(QChar(0xFFFD)))
            tools::Say(err, QStringLiteral("%1: record %2: the name has bytes that are not CP932")
                                .arg(in, QString::number(r + 1)));

    const QByteArray csv = hy3csv::WriteStops(records, bom);
    if (paths.size() == 2)
        return writeWhole(paths[1], csv, err) ? 0 : 1;
    out.write(csv);
    return 0;
}

} // namespace

int Run(const QStringList& args, QIODevice& out, QIODevice& err) {
    if (args.isEmpty())
        return usage(err, QStringLiteral("no command"));
    const QString command = args.front();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        out.write(kUsage);
        return 0;
    }
    if (command == QLatin1String("make"))
        return make(rest, err);
    if (command == QLatin1String("dump"))
        return dump(rest, out, err);
    return usage(err, QStringLiteral("unknown command \"%1\"").arg(command));
}

} // namespace hy3tool
