#include "feed/libzip.h"

#include <dlfcn.h>
#include <mutex>

namespace feed {

namespace {

struct Loaded {
    Libzip api;
    QString why;
    bool ok = false;
};

Loaded load() {
    Loaded out;
    void* handle = dlopen(FAREBOARD_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        out.why = QStringLiteral("%1 is missing (install libzip to read zipped feeds)")
                      .arg(QLatin1String(FAREBOARD_LIBZIP_SONAME));
        return out;
    }
#define FAREBOARD_LIBZIP_LOAD(name)                                                                          \
    out.api.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                \
    if (!out.api.name) {                                                                                     \
        out.why = QStringLiteral("%1 has no %2")                                                             \
                      .arg(QLatin1String(FAREBOARD_LIBZIP_SONAME), QLatin1String(#name));                    \
        return out;                                                                                          \
    }
    FAREBOARD_LIBZIP_FUNCTIONS(FAREBOARD_LIBZIP_LOAD)
#undef FAREBOARD_LIBZIP_LOAD
    // The library stays loaded for the rest of the run: another feed may be opened.
    out.ok = true;
    return out;
}

} // namespace

const Libzip* LoadLibzip(QString* why) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        if (why)
            *why = loaded.why;
        return nullptr;
    }
    return &loaded.api;
}

} // namespace feed
