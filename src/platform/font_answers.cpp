#include "platform/font_answers.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace {

using SubstituteFn = FcBool (*)(FcConfig*, FcPattern*, FcMatchKind);
using MatchFn = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
using ListFn = FcFontSet* (*)(FcConfig*, FcPattern*, FcObjectSet*);

// Fontconfig's own, behind this file's.
SubstituteFn fontconfigSubstitute() {
    static const auto f = reinterpret_cast<SubstituteFn>(dlsym(RTLD_NEXT, "FcConfigSubstitute"));
    return f;
}

MatchFn fontconfigMatch() {
    static const auto f = reinterpret_cast<MatchFn>(dlsym(RTLD_NEXT, "FcFontMatch"));
    return f;
}

ListFn fontconfigList() {
    static const auto f = reinterpret_cast<ListFn>(dlsym(RTLD_NEXT, "FcFontList"));
    return f;
}

// Where this thread notes the faces it lists, while it does.
thread_local QList<platform::fontanswers::ListedFace>* listing = nullptr;

// Notes a face as listed; a face without a file is none the toolkit loads.
void noteFace(const FcPattern* face, QList<platform::fontanswers::ListedFace>& to) {
    platform::fontanswers::ListedFace listed;
    FcChar8* text = nullptr;
    if (FcPatternGetString(face, FC_FILE, 0, &text) != FcResultMatch)
        return;
    listed.file = reinterpret_cast<const char*>(text);
    for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &text) == FcResultMatch; ++n)
        listed.families.append(QByteArray(reinterpret_cast<const char*>(text)));
    FcPatternGetInteger(face, FC_INDEX, 0, &listed.index);
    listed.weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(face, FC_WEIGHT, 0, &listed.weight);
    listed.slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(face, FC_SLANT, 0, &listed.slant);
    to.append(listed);
}

struct Kept {
    bool isMatch = false;        // else a substitution
    int pair = 0;                // a substitution and the match that follows it share one
    FcMatchKind kind = FcMatchPattern;
    FcConfig* current = nullptr; // the configuration asked (the current one: the toolkit passes none)
    FcPattern* question = nullptr;
    FcPattern* answer = nullptr; // the pattern as substituted, or the match (none: no match)
    FcResult result = FcResultNoMatch;
    FcBool done = FcFalse; // the substitution's own result

    void destroy() {
        FcPatternDestroy(question);
        if (answer)
            FcPatternDestroy(answer);
    }
};

std::mutex mutex;
std::vector<Kept> kept; // guarded by mutex
bool forgotten = false; // guarded by mutex: nothing more is kept
std::set<std::tuple<QByteArray, QByteArray, int, double>> asked; // guarded by mutex
// Read without the lock, so that a question asked when nothing is kept costs nothing.
std::atomic<int> keptCount{0};
std::atomic<int> given{0};
int pairs = 0; // guarded by mutex

// The toolkit matches the pattern it has just had substituted. A match is looked for in the store
// only after a substitution was answered from it, on the same thread, for the same pattern: any
// other match goes straight on to fontconfig.
thread_local struct {
    const FcPattern* pattern = nullptr;
    int pair = 0;
} answered;

// Strings exactly (fontconfig's own comparison ignores case); the rest as fontconfig compares.
bool sameValue(const FcValue& a, const FcValue& b) {
    if (a.type != b.type)
        return false;
    if (a.type == FcTypeString)
        return std::strcmp(reinterpret_cast<const char*>(a.u.s), reinterpret_cast<const char*>(b.u.s)) == 0;
    return FcValueEqual(a, b);
}

// Every object, every value in order, every binding. A pattern keeps its objects sorted, so two
// equal patterns list them in the same order.
bool samePattern(const FcPattern* a, const FcPattern* b) {
    if (FcPatternObjectCount(a) != FcPatternObjectCount(b))
        return false;
    FcPatternIter ia, ib;
    FcPatternIterStart(a, &ia);
    FcPatternIterStart(b, &ib);
    bool moreA = FcPatternIterIsValid(a, &ia);
    bool moreB = FcPatternIterIsValid(b, &ib);
    while (moreA && moreB) {
        if (std::strcmp(FcPatternIterGetObject(a, &ia), FcPatternIterGetObject(b, &ib)) != 0)
            return false;
        const int n = FcPatternIterValueCount(a, &ia);
        if (n != FcPatternIterValueCount(b, &ib))
            return false;
        for (int i = 0; i < n; ++i) {
            FcValue va, vb;
            FcValueBinding ba, bb;
            if (FcPatternIterGetValue(a, &ia, i, &va, &ba) != FcResultMatch ||
                FcPatternIterGetValue(b, &ib, i, &vb, &bb) != FcResultMatch || ba != bb || !sameValue(va, vb))
                return false;
        }
        moreA = FcPatternIterNext(a, &ia);
        moreB = FcPatternIterNext(b, &ib);
    }
    return moreA == moreB;
}

// Fontconfig's interface adds a value strongly or weakly; a pattern holding any other binding cannot
// be written out again, and is not kept.
bool writable(const FcPattern* p) {
    FcPatternIter it;
    FcPatternIterStart(p, &it);
    for (bool more = FcPatternIterIsValid(p, &it); more; more = FcPatternIterNext(p, &it)) {
        for (int i = 0, n = FcPatternIterValueCount(p, &it); i < n; ++i) {
            FcValue v;
            FcValueBinding b;
            if (FcPatternIterGetValue(p, &it, i, &v, &b) != FcResultMatch ||
                (b != FcValueBindingStrong && b != FcValueBindingWeak))
                return false;
        }
    }
    return true;
}

// Makes `to` what `from` is: the substitution's answer written into the toolkit's own pattern.
void writeInto(FcPattern* to, const FcPattern* from) {
    std::vector<const char*> objects; // fontconfig's own names, which outlive the deletions
    FcPatternIter it;
    FcPatternIterStart(to, &it);
    for (bool more = FcPatternIterIsValid(to, &it); more; more = FcPatternIterNext(to, &it))
        objects.push_back(FcPatternIterGetObject(to, &it));
    for (const char* object : objects)
        FcPatternDel(to, object);
    FcPatternIterStart(from, &it);
    for (bool more = FcPatternIterIsValid(from, &it); more; more = FcPatternIterNext(from, &it)) {
        const char* object = FcPatternIterGetObject(from, &it);
        // Last first, each put in front: the same order, without walking the list for every value.
        for (int i = FcPatternIterValueCount(from, &it) - 1; i >= 0; --i) {
            FcValue v;
            FcValueBinding b;
            FcPatternIterGetValue(from, &it, i, &v, &b);
            if (b == FcValueBindingStrong)
                FcPatternAdd(to, object, v, FcFalse);
            else
                FcPatternAddWeak(to, object, v, FcFalse);
        }
    }
}

// Takes the kept answer that fits out of the store; false when none does.
template <typename Fits>
bool take(Fits fits, Kept& out) {
    if (keptCount.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard lock(mutex);
    FcConfig* current = FcConfigGetCurrent();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->current == current && fits(*it)) {
            out = *it;
            kept.erase(it);
            keptCount.fetch_sub(1, std::memory_order_release);
            given.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

} // namespace

namespace platform::fontanswers {

void Keep(const QByteArray& family, const QByteArray& file, int index, double pixelSize) {
    {
        // Each question once.
        std::lock_guard lock(mutex);
        if (forgotten || !asked.insert(std::make_tuple(family, file, index, pixelSize)).second)
            return;
    }
    // The toolkit's question when it loads a face: the family asked for, the face's file and index,
    // and the pixel size.
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
    FcPatternAddInteger(p, FC_INDEX, index);
    if (pixelSize != 0)
        FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    Kept substitution;
    substitution.current = FcConfigGetCurrent();
    substitution.question = FcPatternDuplicate(p);
    substitution.done = fontconfigSubstitute()(nullptr, p, FcMatchPattern);
    if (!writable(p)) {
        FcPatternDestroy(substitution.question);
        FcPatternDestroy(p);
        return;
    }
    substitution.answer = FcPatternDuplicate(p);
    FcDefaultSubstitute(p);
    Kept match;
    match.isMatch = true;
    match.current = substitution.current;
    match.question = p;
    match.answer = fontconfigMatch()(nullptr, p, &match.result);

    std::lock_guard lock(mutex);
    if (forgotten) {
        substitution.destroy();
        match.destroy();
        return;
    }
    substitution.pair = match.pair = ++pairs;
    kept.push_back(substitution);
    kept.push_back(match);
    keptCount.fetch_add(2, std::memory_order_release);
}

void Forget() {
    std::lock_guard lock(mutex);
    forgotten = true;
    for (Kept& k : kept)
        k.destroy();
    kept.clear();
    keptCount.store(0, std::memory_order_release);
}

int Given() {
    return given.load(std::memory_order_relaxed);
}

int Waiting() {
    return keptCount.load(std::memory_order_acquire);
}

QList<ListedFace> Installed() {
    QList<ListedFace> installed;
    for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(nullptr, name);
        for (int i = 0; set && i < set->nfont; ++i)
            noteFace(set->fonts[i], installed);
    }
    return installed;
}

QList<ListedFace> ListedWhile(const std::function<void()>& read) {
    QList<ListedFace> listed;
    listing = &listed;
    read();
    listing = nullptr;
    return listed;
}

} // namespace platform::fontanswers

// The process's own FcConfigSubstitute, FcFontMatch and FcFontList: the toolkit's calls come here
// first.
extern "C" {

FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    Kept k;
    if (!config && take([&](const Kept& c) { return !c.isMatch && c.kind == kind && samePattern(c.question, p); }, k)) {
        writeInto(p, k.answer);
        answered = {p, k.pair};
        const FcBool done = k.done;
        k.destroy();
        return done;
    }
    answered = {};
    return fontconfigSubstitute()(config, p, kind);
}

FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    const auto after = answered;
    answered = {};
    Kept k;
    if (!config && after.pattern == p &&
        take([&](const Kept& c) { return c.isMatch && c.pair == after.pair && samePattern(c.question, p); }, k)) {
        *result = k.result;
        FcPatternDestroy(k.question);
        return k.answer; // the caller's now, as fontconfig's match would be
    }
    return fontconfigMatch()(config, p, result);
}

FcFontSet* FcFontList(FcConfig* config, FcPattern* p, FcObjectSet* os) {
    FcFontSet* set = fontconfigList()(config, p, os);
    for (int i = 0; listing && set && i < set->nfont; ++i)
        noteFace(set->fonts[i], *listing);
    return set;
}

} // extern "C"
