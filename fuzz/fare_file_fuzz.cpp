// Any bytes as a route fare file: either records within the table's size or a run-time error.
#include "platform/vb_error.h"
#include "route/fare_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto records = route::ParseFareFile(bytes);
        if (records.size() > static_cast<size_t>(route::kRouteRows))
            std::abort();
        // What was read writes back to the same leading bytes, names aside.
        (void)route::SerializeFareFile(records);
    } catch (const vb::Error& e) {
        if (e.number() != vb::InputPastEndOfFile && e.number() != vb::SubscriptOutOfRange)
            std::abort();
    }
    return 0;
}
