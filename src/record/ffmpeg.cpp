#include "record/ffmpeg.h"

#include "platform/run_time_library.h"

namespace record {

namespace {

platform::LoadedLibrary<Ffmpeg> load() {
    platform::LoadedLibrary<Ffmpeg> out;
    struct Library {
        const char* key;
        const char* soname;
        void* handle;
    };
    Library libraries[] = {{"avutil", FAREBOARD_AVUTIL_SONAME, nullptr},
                           {"swresample", FAREBOARD_SWRESAMPLE_SONAME, nullptr},
                           {"swscale", FAREBOARD_SWSCALE_SONAME, nullptr},
                           {"avcodec", FAREBOARD_AVCODEC_SONAME, nullptr},
                           {"avformat", FAREBOARD_AVFORMAT_SONAME, nullptr}};
    for (Library& l : libraries) {
        l.handle = dlopen(l.soname, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            out.why =
                QStringLiteral("録画に要る %1 が見つかりません（FFmpeg のライブラリを入れてください）。")
                    .arg(QString::fromLatin1(l.soname));
            return out;
        }
    }
    auto handleOf = [&](const char* key) {
        for (const Library& l : libraries)
            if (qstrcmp(l.key, key) == 0)
                return l.handle;
        return static_cast<void*>(nullptr);
    };
#define FAREBOARD_FFMPEG_LOAD(lib, name)                                                                     \
    if (!platform::FindFunction(handleOf(#lib), #name, out.api.name)) {                                      \
        out.why = QStringLiteral("録画に要る関数 %1 が FFmpeg のライブラリにありません。")                   \
                      .arg(QLatin1String(#name));                                                            \
        return out;                                                                                          \
    }
    FAREBOARD_FFMPEG_FUNCTIONS(FAREBOARD_FFMPEG_LOAD)
#undef FAREBOARD_FFMPEG_LOAD
    out.ok = true;
    return out;
}

} // namespace

const Ffmpeg* LoadFfmpeg(QString* why) {
    return platform::LoadOnce(&load, why);
}

} // namespace record
