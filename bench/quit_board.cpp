// The program's quit, as the panel's quit question runs it answered "Yes": started as main() starts
// it (the sound output made before the windows and started, with the voice program, after their
// first paint), then quit either at once, while the sound libraries and the SoundFont are still
// loading and the voice program starting ("at-once"), or once all of that has long finished
// ("settled"). Just before the quit it writes the monotonic clock, in nanoseconds, to standard
// output; quit_bench takes the process's end from there.
//   quit_board at-once|settled SETTINGS_FILE
#include "app/board_application.h"
#include "app/first_paint.h"
#include "app/session.h"
#include "audio/audio_system.h"
#include "board/form1.h"
#include "forms/forms.h"
#include "panel/frm_ctl.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/program_name.h"
#include "platform/text_source.h"
#include "platform/translations.h"
#include "settings/mdl_ini_io.h"
#include "tape/mdl_k_tape.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

class AnswerYes final : public platform::Dialogs {
public:
    int messageBox(QWidget*, const QString&, int, const QString&) override { return vb::vbYes; }
    int execModal(QDialog*) override { return 0; }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    const bool settled = std::strcmp(argv[1], "settled") == 0;
    BoardApplication a(argc, argv);
    a.setQuitOnLastWindowClosed(false);
    fonts::installSubstitutions();
    platform::installQtTranslations();
    platform::FixedText programName(QStringLiteral("604"));
    platform::setExecutableBaseName(&programName);
    platform::FixedText settingsFile(QString::fromLocal8Bit(argv[2]));
    mdlIniIo::setSettingsFilePath(&settingsFile);
    AnswerYes yes;
    platform::setDialogs(&yes);
    platform::AudioSystem audio;
    app::Session session;
    session.start();
    app::AfterFirstPaint({&forms::Form1(), &forms::frmCtl()}, [&audio, settled] {
        audio.start();
        mdlK_Tape::WarmUpSpeech();
        QTimer::singleShot(settled ? 2000 : 0, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            forms::frmCtl().QueryUnload(); // ends the process
            std::_Exit(3);
        });
    });
    return a.exec();
}
