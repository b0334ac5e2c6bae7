#include "app/board_application.h"
#include "app/command_line.h"
#include "app/first_paint.h"
#include "app/session.h"
#include "audio/audio_system.h"
#include "autodrive/auto_driver.h"
#include "board/board_recorder.h"
#include "board/form1.h"
#include "forms/forms.h"
#include "panel/digit_list.h"
#include "panel/frm_ctl.h"
#include "platform/font_answers.h"
#include "platform/fonts.h"
#include "platform/program_name.h"
#include "platform/termination.h"
#include "platform/translations.h"
#include "tape/mdl_k_tape.h"

#include <iostream>

int main(int argc, char* argv[]) {
    BoardApplication a(argc, argv);
    // The toolkit has taken its own arguments by now; the rest are the program's.
    const app::CommandLineRead command = app::ParseCommandLine(QCoreApplication::arguments());
    if (!command.helpText.isEmpty()) {
        std::cout << command.helpText.toStdString();
        return 0;
    }
    if (!command.error.isEmpty()) {
        std::cerr << platform::ExecutableBaseName().toStdString() << ": " << command.error.toStdString()
                  << std::endl;
        return 2;
    }
    // The process ends through the panel's quit question only.
    a.setQuitOnLastWindowClosed(false);
    // The windows belong to the menu entry 604.desktop (its name and icon in task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("604"));
    fonts::installSubstitutions();
    platform::installQtTranslations();
    DigitList::installAccessibility();
    // Before the windows: the speech voice and the sound slots are the audio output's from the start.
    platform::AudioSystem audio;
    app::Session session;
    session.start();
    const app::CommandLine& options = command.options;
    if (options.speed || options.loop) {
        autodrive::AutoDriver& driver = autodrive::AutoDriver::of(session.ctl());
        autodrive::DriveSettings s = driver.settings();
        s.speed = options.speed.value_or(s.speed);
        s.loop = s.loop || options.loop;
        driver.setSettings(s);
    }
    // A recording still running when the program is interrupted is closed as a playable file.
    platform::OnTerminationSignal([] { forms::Form1().recorder().stop(); });
    // The sound libraries load, and the voice program starts, once both windows are up (a sound or a
    // line asked for sooner starts them then); a recording and a run asked for on the command line
    // start then, the recording first so that it holds the run's first chime.
    app::AfterFirstPaint({&forms::Form1(), &forms::frmCtl()}, [&audio, &options, &session] {
        // The fontconfig answers worked out for the first paint are not kept beyond it.
        platform::fontanswers::Forget();
        audio.start();
        mdlK_Tape::WarmUpSpeech();
        if (!options.recordFile.isEmpty())
            forms::Form1().recorder().start(options.recordFile);
        if (!options.autoRoute.isEmpty()) {
            autodrive::AutoDriver& driver = autodrive::AutoDriver::of(session.ctl());
            // A recorded run that does not loop ends its video with it; a driver who takes over
            // goes on being recorded until the recording is stopped.
            if (!options.recordFile.isEmpty())
                QObject::connect(&driver, &autodrive::AutoDriver::Happened, &forms::Form1(),
                                 [](const QString& what) {
                                     if (what == QLatin1String("end"))
                                         forms::Form1().recorder().stop();
                                 });
            driver.start(options.autoRoute);
        }
    });
    return a.exec();
}
