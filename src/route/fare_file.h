#pragma once
// The route fare file (route number + ".hy3"): a signed 16-bit count, then that many records of
// name length (unsigned 16-bit), the name in code page 932, the ticket number and 150 fares, all
// little-endian, nothing else.
#include "route/stop_record.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace route {

inline constexpr int kRecordFixedBytes = 2 + 2 + 2 * kFareCount; // 304 + name length

// Folder text ending in the separator "/" (an empty text stays empty): appended when missing, and
// a closing backslash is taken as the separator.
QString WithTrailingSeparator(const QString& folder);

// The number a text reads as: digits from the start (after blanks), nothing for an empty text.
qint64 LeadingNumber(const QString& text);

// "00012" -> "12", "" -> "0": the base name of the route's files.
QString RouteBaseName(const QString& routeNumberText);

// folder + base name + ".hy3"
QString FareFilePath(const QString& folderText, const QString& routeNumberText);

// Records in file form. Serialising raises 6 for a name of more than 65535 bytes or more than 32767
// records; the tool that makes fare files and the tests use it.
QByteArray SerializeFareFile(const std::vector<StopRecord>& records);

// Parses a whole file image; raises 62 when the bytes end before the count says (a name running past
// the end included) and 9 for a count above 301. A count of 0 or below gives no records.
std::vector<StopRecord> ParseFareFile(const QByteArray& bytes);

enum class LoadOutcome {
    Loaded,
    NoRecords,          // count 0
    SectionBeyondCount, // start section not below the count (negative counts and single records too)
};

// Reads the route's fare file into the table and commits the stop count and position. A refusal or a
// raised error leaves the table, the count and the position exactly as they were. Raises the file
// errors of the open (53 for a missing file), 62 for a short file and 9 for more than 301 records.
LoadOutcome LoadRouteFile(const QString& folderText, const QString& routeNumberText, int16_t startSection,
                          RouteTable& table, int16_t& stopCount, int16_t& currentStopIndex);

// The texts shown for the two refusals.
QString RefusalMessage(LoadOutcome outcome);

} // namespace route
