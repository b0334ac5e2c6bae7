#pragma once
// Fontconfig's answers about the windows' fonts, worked out ahead on the font-list reader.
//
// The toolkit keeps its fonts per thread, and each font it loads asks fontconfig two questions on
// the thread that draws with it: the configuration's substitutions for the face, then a match
// against every installed face, only to learn how the face is to be hinted and smoothed. For the
// board's and the panel's fonts that is some 2.4 M instructions a font, most of it in their first
// paint. The questions depend on the face and the size alone (the family asked for, the face's
// file and index, the pixel size), so the reader asks them ahead and keeps the answers.
//
// This file's FcConfigSubstitute and FcFontMatch stand in front of fontconfig's, for the whole
// process. A question equal to a kept one (every value, in order, with its binding), asked of the
// same configuration, is answered from the store, once; any other goes on to fontconfig. The answer
// given is the one fontconfig gave to that question, so what the toolkit does with it is unchanged.
// A question the toolkit no longer asks in this form is simply never answered from the store.
#include <QByteArray>
#include <QList>
#include <functional>

namespace platform::fontanswers {

// Asks fontconfig, as the toolkit asks when it loads that face at that size, and keeps both answers.
void Keep(const QByteArray& family, const QByteArray& file, int index, double pixelSize);

// Drops every answer not given yet.
void Forget();

// How many kept answers have been given since the process started, and how many wait.
int Given();
int Waiting();

// An installed face as fontconfig listed it to the toolkit.
struct ListedFace {
    QList<QByteArray> families;
    QByteArray file;
    int index = 0;
    int weight = 0; // fontconfig's scale
    int slant = 0;
};

// Every installed face, in fontconfig's own order (not the toolkit's).
QList<ListedFace> Installed();

// Runs `read` (the toolkit filling its font list) and returns the faces fontconfig listed on this
// thread meanwhile, in the order it listed them: of a face installed twice the toolkit keeps the
// one it registered last. (This file's FcFontList, too, stands in front of fontconfig's.)
QList<ListedFace> ListedWhile(const std::function<void()>& read);

} // namespace platform::fontanswers
