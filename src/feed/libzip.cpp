#include "feed/libzip.h"

#include "platform/run_time_library.h"

namespace feed {

namespace {

platform::LoadedLibrary<Libzip> load() {
    platform::LoadedLibrary<Libzip> out;
    void* handle = dlopen(FAREBOARD_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        out.why = QStringLiteral("%1 is missing (install libzip to read zipped feeds)")
                      .arg(QLatin1String(FAREBOARD_LIBZIP_SONAME));
        return out;
    }
#define FAREBOARD_LIBZIP_LOAD(name)                                                                          \
    if (!platform::FindFunction(handle, #name, out.api.name)) {                                              \
        out.why = QStringLiteral("%1 has no %2")                                                             \
                      .arg(QLatin1String(FAREBOARD_LIBZIP_SONAME), QLatin1String(#name));                    \
        return out;                                                                                          \
    }
    FAREBOARD_LIBZIP_FUNCTIONS(FAREBOARD_LIBZIP_LOAD)
#undef FAREBOARD_LIBZIP_LOAD
    out.ok = true;
    return out;
}

} // namespace

const Libzip* LoadLibzip(QString* why) {
    return platform::LoadOnce(&load, why);
}

} // namespace feed
