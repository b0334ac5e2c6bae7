// Any bytes as a CSV table: stops that make a fare file that reads back to the same file and a CSV
// that reads back to the same stops, or a located error.
#include "hy3csv.h"
#include "platform/vb_error.h"
#include "route/fare_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto stops = hy3csv::ReadStops(bytes);
        // The fare file holds names in CP932, where look-alikes share one code (a CSV's U+00A3
        // comes back as U+FFE1, the code page's own pound sign): what is read back writes the same
        // file.
        const QByteArray file = route::SerializeFareFile(stops);
        if (route::SerializeFareFile(route::ParseFareFile(file)) != file)
            std::abort();
        if (hy3csv::ReadStops(hy3csv::WriteStops(stops)) != stops)
            std::abort();
    } catch (const hy3csv::CsvError&) {
    }
    return 0;
}
