#pragma once
// libzip is loaded when the first zipped feed is opened rather than linked: linked, it and the
// cryptography library it brings (some four thousand symbols bound at load) were mapped and
// relocated at every start of the program, for an import most runs never make. Its header gives
// the types; the functions the feed reader calls are looked up once into the table below, from the
// library's versioned name, which comes from the build.
#include <QString>
#include <zip.h>

namespace feed {

#define FAREBOARD_LIBZIP_FUNCTIONS(X)                                                                        \
    X(zip_open)                                                                                              \
    X(zip_close)                                                                                             \
    X(zip_discard)                                                                                           \
    X(zip_get_num_entries)                                                                                   \
    X(zip_get_name)                                                                                          \
    X(zip_stat_index)                                                                                        \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_fclose)                                                                                            \
    X(zip_get_error)                                                                                         \
    X(zip_file_get_error)                                                                                    \
    X(zip_error_init_with_code)                                                                              \
    X(zip_error_strerror)                                                                                    \
    X(zip_error_fini)

struct Libzip {
#define FAREBOARD_LIBZIP_POINTER(name) decltype(&::name) name = nullptr;
    FAREBOARD_LIBZIP_FUNCTIONS(FAREBOARD_LIBZIP_POINTER)
#undef FAREBOARD_LIBZIP_POINTER
};

// The loaded library, loaded on the first call; nullptr with why (for the user) when it or one of
// its functions is missing.
const Libzip* LoadLibzip(QString* why);

} // namespace feed
