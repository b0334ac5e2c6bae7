#pragma once
// Libraries the program loads while it runs instead of linking them, so that they are mapped and
// relocated only when their feature is first used: each names the functions it calls in a table of
// function pointers (its Api), filled once, on the first call, by a load routine of its own.
#include <QString>
#include <dlfcn.h>
#include <mutex>

namespace platform {

template <typename Api> struct LoadedLibrary {
    Api api;
    QString why; // for the user: the library or the function that was missing
    bool ok = false;
};

// The table, loaded by `load` on the first call for this Api; nullptr, with why, when it could not
// be. A library once loaded stays loaded for the rest of the run.
template <typename Api> const Api* LoadOnce(LoadedLibrary<Api> (*load)(), QString* why) {
    static std::once_flag once;
    static LoadedLibrary<Api> loaded;
    std::call_once(once, [load] { loaded = load(); });
    if (!loaded.ok) {
        if (why)
            *why = loaded.why;
        return nullptr;
    }
    return &loaded.api;
}

// Looks a function of a loaded library up into its table entry; false when the library lacks it.
template <typename Function> bool FindFunction(void* library, const char* name, Function*& into) {
    into = reinterpret_cast<Function*>(dlsym(library, name));
    return into != nullptr;
}

} // namespace platform
