// Fontconfig's answers about a face, kept ahead and given to the toolkit's questions. The store is
// the process's: the tests count what it gives, and the one that forgets it goes last.
#include "platform/font_answers.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace answers = platform::fontanswers;

// Fontconfig's own, behind the program's.
using SubstituteFn = FcBool (*)(FcConfig*, FcPattern*, FcMatchKind);
using MatchFn = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
const auto fontconfigSubstitute = reinterpret_cast<SubstituteFn>(dlsym(RTLD_NEXT, "FcConfigSubstitute"));
const auto fontconfigMatch = reinterpret_cast<MatchFn>(dlsym(RTLD_NEXT, "FcFontMatch"));

const char kFace[] = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// The toolkit's question when it loads a face.
FcPattern* question(const char* family, const char* file, int index, double pixelSize) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file));
    FcPatternAddInteger(p, FC_INDEX, index);
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    return p;
}

// Every value of a pattern in order, each with its binding.
std::string spelled(const FcPattern* p) {
    if (!p)
        return "(none)";
    std::string out;
    FcPatternIter it;
    FcPatternIterStart(p, &it);
    for (bool more = FcPatternIterIsValid(p, &it); more; more = FcPatternIterNext(p, &it)) {
        const char* object = FcPatternIterGetObject(p, &it);
        for (int i = 0, n = FcPatternIterValueCount(p, &it); i < n; ++i) {
            FcValue v;
            FcValueBinding b;
            FcPatternIterGetValue(p, &it, i, &v, &b);
            FcPattern* one = FcPatternCreate();
            FcPatternAdd(one, object, v, FcTrue);
            FcChar8* text = FcNameUnparse(one);
            out += reinterpret_cast<const char*>(text);
            out += b == FcValueBindingStrong ? " (strong)\n" : b == FcValueBindingWeak ? " (weak)\n" : " (same)\n";
            std::free(text);
            FcPatternDestroy(one);
        }
    }
    return out;
}

struct Asked {
    std::string substituted; // the question once substituted and completed with the defaults
    std::string matched;
    FcResult result = FcResultNoMatch;
    bool operator==(const Asked&) const = default;
};

// Asks as the toolkit does, through the program's functions (which may answer from the store), or
// straight of fontconfig's own.
Asked ask(const FcPattern* q, bool ofFontconfig = false) {
    FcPattern* p = FcPatternDuplicate(q);
    if (ofFontconfig)
        fontconfigSubstitute(nullptr, p, FcMatchPattern);
    else
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    Asked a;
    a.substituted = spelled(p);
    FcPattern* match = ofFontconfig ? fontconfigMatch(nullptr, p, &a.result) : FcFontMatch(nullptr, p, &a.result);
    a.matched = spelled(match);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(p);
    return a;
}

void PrintTo(const Asked& a, std::ostream* os) {
    *os << a.substituted << "-> " << a.matched;
}

// The answers given are fontconfig's own, to the letter and binding, for each size; each is given
// once, and asked again fontconfig answers the same.
TEST(FontAnswers, AKeptAnswerIsFontconfigsOwnAndIsGivenOnce) {
    ASSERT_TRUE(fontconfigSubstitute && fontconfigMatch);
    FcInit();
    for (const double size : {11.0, 12.0, 21.0}) {
        FcPattern* q = question("IPAPGothic", kFace, 0, size);
        const Asked own = ask(q, true);
        ASSERT_EQ(own.result, FcResultMatch);
        answers::Keep("IPAPGothic", kFace, 0, size);
        const int before = answers::Given();
        EXPECT_EQ(ask(q), own) << size;
        EXPECT_EQ(answers::Given(), before + 2) << size;
        EXPECT_EQ(ask(q), own) << size;
        EXPECT_EQ(answers::Given(), before + 2) << size;
        FcPatternDestroy(q);
    }
    // A question kept twice is worked out once.
    answers::Keep("IPAPGothic", kFace, 0, 21.0);
    EXPECT_EQ(answers::Waiting(), 0);
}

// A question that differs in any way (a value, its case, its binding, a value more, another kind
// of substitution, a configuration named) goes to fontconfig, and the kept answer waits for its own.
TEST(FontAnswers, OnlyTheSameQuestionGetsTheKeptAnswer) {
    FcInit();
    answers::Keep("IPAPGothic", kFace, 0, 16.0);
    ASSERT_EQ(answers::Waiting(), 2);
    const auto withWeakFamily = [] {
        FcPattern* p = question("IPAPGothic", kFace, 0, 16.0);
        FcPatternDel(p, FC_FAMILY);
        FcValue family;
        family.type = FcTypeString;
        family.u.s = reinterpret_cast<const FcChar8*>("IPAPGothic");
        FcPatternAddWeak(p, FC_FAMILY, family, FcTrue);
        return p;
    };
    const auto withWeight = [] {
        FcPattern* p = question("IPAPGothic", kFace, 0, 16.0);
        FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
        return p;
    };
    const struct {
        const char* what;
        FcPattern* question;
    } others[] = {
        {"another size", question("IPAPGothic", kFace, 0, 17.0)},
        {"the family in other case", question("ipapgothic", kFace, 0, 16.0)},
        {"another face of the file", question("IPAPGothic", kFace, 1, 16.0)},
        {"another file", question("IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, 16.0)},
        {"the family bound weakly", withWeakFamily()},
        {"a value more", withWeight()},
    };
    for (const auto& other : others) {
        const int before = answers::Given();
        EXPECT_EQ(ask(other.question), ask(other.question, true)) << other.what;
        EXPECT_EQ(answers::Given(), before) << other.what;
        FcPatternDestroy(other.question);
    }

    FcPattern* q = question("IPAPGothic", kFace, 0, 16.0);
    const int before = answers::Given();
    // Another kind of substitution, and the configuration named rather than the current one.
    for (const bool named : {false, true}) {
        FcPattern* p = FcPatternDuplicate(q);
        FcConfigSubstitute(named ? FcConfigGetCurrent() : nullptr, p, named ? FcMatchPattern : FcMatchFont);
        FcPatternDestroy(p);
    }
    // A match not preceded by the kept substitution of the same pattern.
    {
        FcPattern* p = FcPatternDuplicate(q);
        fontconfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result;
        FcPatternDestroy(FcFontMatch(nullptr, p, &result));
        FcPatternDestroy(p);
    }
    EXPECT_EQ(answers::Given(), before);
    EXPECT_EQ(answers::Waiting(), 2);
    EXPECT_EQ(ask(q), ask(q, true));
    EXPECT_EQ(answers::Given(), before + 2);
    FcPatternDestroy(q);
}

// Last: once forgotten, nothing kept is given, and nothing more is kept.
TEST(FontAnswers, ForgottenAnswersAreNeitherGivenNorKeptAgain) {
    FcInit();
    answers::Keep("IPAPGothic", kFace, 0, 13.0);
    ASSERT_EQ(answers::Waiting(), 2);
    answers::Forget();
    EXPECT_EQ(answers::Waiting(), 0);
    FcPattern* q = question("IPAPGothic", kFace, 0, 13.0);
    const int before = answers::Given();
    EXPECT_EQ(ask(q), ask(q, true));
    EXPECT_EQ(answers::Given(), before);
    answers::Keep("IPAPGothic", kFace, 0, 14.0);
    EXPECT_EQ(answers::Waiting(), 0);
    FcPatternDestroy(q);
}

} // namespace
