#include "ticket/plugin_info.h"

namespace ticket {
namespace {

// One walk over the fields serves both directions of the record.
template <typename Info, typename Fn> void forEachField(Info& info, Fn&& fn) {
    int32_t* const fields[] = {
        &info.Reserved,      &info.PreviewWidth,  &info.PreviewHeight,      &info.CanPrintDate,
        &info.CanPrintTime,  &info.CanPrintRoute, &info.CanPrintStopName,   &info.CanPrintBarcode,
        &info.BarcodeCount,  &info.MaxRoute,      &info.BarcodeRouteScheme, &info.StopRangeFirst,
        &info.StopRangeLast, &info.CorpSwitch,
    };
    static_assert(sizeof(fields) / sizeof(fields[0]) * 4 == kPluginRecordBytes);
    int offset = 0;
    for (int32_t* f : fields) {
        fn(*f, offset);
        offset += 4;
    }
}

QString verdict(int32_t field) {
    return field == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

PluginRecord ToRecord(const PluginInfo& info) {
    PluginRecord record{};
    PluginInfo copy = info;
    forEachField(copy, [&](int32_t& v, int at) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            record[static_cast<size_t>(at + i)] = static_cast<uint8_t>(u >> (8 * i));
    });
    return record;
}

PluginInfo FromRecord(const PluginRecord& record) {
    PluginInfo info;
    forEachField(info, [&](int32_t& v, int at) {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(record[static_cast<size_t>(at + i)]) << (8 * i);
        v = static_cast<int32_t>(u);
    });
    return info;
}

QStringList PropertyLines(const PluginInfo& info) {
    QStringList lines = {
        QStringLiteral("日付の印字 ") + verdict(info.CanPrintDate),
        QStringLiteral("時刻の印字 ") + verdict(info.CanPrintTime),
        QStringLiteral("系統番号の印字 ") + verdict(info.CanPrintRoute),
        QStringLiteral("停名の印字 ") + verdict(info.CanPrintStopName),
        QStringLiteral("バーコード印字 ") + verdict(info.CanPrintBarcode),
    };
    if (info.CanPrintBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount)
              << QStringLiteral("バーコード系統方式 ") + (info.BarcodeRouteScheme == 1
                                                              ? QStringLiteral("---> 連番式")
                                                              : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.MaxRoute)
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopRangeFirst) +
                     QStringLiteral(" ～ ") + QString::number(info.StopRangeLast);
    }
    lines << QStringLiteral("社名切り替え:") +
                 (info.CorpSwitch > 0 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return lines;
}

} // namespace ticket
