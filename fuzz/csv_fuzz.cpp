// Any bytes as a CSV table: stops that make a fare file and dump back to the same stops, or a
// located error.
#include "hy3csv.h"
#include "platform/vb_error.h"
#include "route/fare_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto stops = hy3csv::ReadStops(bytes);
        const auto back = route::ParseFareFile(route::SerializeFareFile(stops));
        if (back != stops)
            std::abort();
        if (hy3csv::ReadStops(hy3csv::WriteStops(stops)) != stops)
            std::abort();
    } catch (const hy3csv::CsvError&) {
    }
    return 0;
}
