#pragma once
// What a ticket plug-in can do, as the record of fourteen 32-bit values the plug-in host fills, and
// the property lines the options dialog lists from it.
#include <QStringList>
#include <array>
#include <cstdint>

namespace ticket {

inline constexpr int kPluginRecordBytes = 56;
using PluginRecord = std::array<uint8_t, kPluginRecordBytes>;

struct PluginInfo {
    int32_t Reserved = 0;
    int32_t PreviewWidth = 0;
    int32_t PreviewHeight = 0;
    int32_t CanPrintDate = 0;
    int32_t CanPrintTime = 0;
    int32_t CanPrintRoute = 0;
    int32_t CanPrintStopName = 0;
    int32_t CanPrintBarcode = 0;
    int32_t BarcodeCount = 0;
    int32_t MaxRoute = 0;
    int32_t BarcodeRouteScheme = 0;
    int32_t StopRangeFirst = 0;
    int32_t StopRangeLast = 0;
    int32_t CorpSwitch = 0;
    bool operator==(const PluginInfo&) const = default;
};

// Little-endian, the fields in the order above, 4 bytes each.
PluginRecord ToRecord(const PluginInfo& info);
PluginInfo FromRecord(const PluginRecord& record);

// The lines of the plug-in's property list: six, or ten when it prints barcodes. Only the value 1
// of a yes/no field reads as "can".
QStringList PropertyLines(const PluginInfo& info);

} // namespace ticket
