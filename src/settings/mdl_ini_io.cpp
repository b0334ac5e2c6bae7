#include "settings/mdl_ini_io.h"

#include "app/forms.h"
#include "app/session.h"
#include "board/form1.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/file_access.h"
#include "platform/message_box.h"
#include "platform/vb_error.h"
#include "settings/settings_location.h"
#include "settings/settings_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

namespace mdlIniIo {
namespace {
QString pathOverride;

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        vb::raise(vb::fileErrorFromErrno(EACCES, true));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        vb::raise(vb::DeviceIoError);
    return bytes;
}

void restoreCells(const settings::SettingsRecord& r) {
    ::Form1& board = forms::Form1();
    const auto back = static_cast<quint32>(r.DegitBackColor), unlit = static_cast<quint32>(r.DegitBaseColor),
               lit = static_cast<quint32>(r.DegitLitColor);
    for (int i = 1; i <= 40; ++i) {
        K_Degit* cell = board.Degit[i];
        const settings::CellInfo& c = r.Cells[static_cast<size_t>(i - 1)];
        cell->setZeroMode(c.ZeroMode);
        cell->setShift(c.Shift);
        cell->setFillZero(c.FillZero);
        cell->setColors(back, unlit, lit);
        // One space lights no segment.
        cell->setValue(QStringLiteral(" "));
    }
    for (K_Degit* cell : board.TimeDegit)
        cell->setColors(back, unlit, lit);
    board.ChimeiCtl->setBackColor(static_cast<quint32>(r.ChimeiBackColor));
    board.ChimeiCtl->setForeColor(static_cast<quint32>(r.ChimeiForeColor));
}

} // namespace

QString SettingsFilePath() {
    if (!pathOverride.isEmpty())
        return pathOverride;
    // Beside the program when its folder can be written, else in the user's configuration folder.
    const QString model = app::ModelNumber();
    return settings::ChooseSettingsFile(QCoreApplication::applicationDirPath(),
                                        model + QStringLiteral(".in4"), settings::UserConfigFolder(model));
}

void setSettingsFilePath(const QString& path) {
    pathOverride = path;
}

void ReadIniInfo() {
    const QString path = SettingsFilePath();
    if (!QFileInfo(path).isFile())
        return;
    try {
        // A file shorter than the layout is damaged: nothing of it is restored.
        settings::SettingsRecord r = settings::DecodeSettings(readWholeFile(path));
        r.CellCount = settings::kCellCount;
        restoreCells(r);
        forms::frmOption().SetOptionInfo(r);
        forms::frmCtl().SetCtrlDataInfo(r);
        forms::Form1().SetFormInfo(r);
        forms::frmOption().SetProp();
    } catch (const vb::Error& e) {
        MsgBox(e.message());
    }
}

void WriteIniInfo() {
    // Fields no window fills keep their defaults.
    settings::SettingsRecord r;
    try {
        ::Form1& board = forms::Form1();
        for (int i = 1; i <= 40; ++i) {
            const K_Degit* cell = board.Degit[i];
            r.Cells[static_cast<size_t>(i - 1)] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
        }
        forms::frmOption().GetOptionInfo(r);
        forms::frmCtl().GetCtrlDataInfo(r);
        board.GetFormInfo(r);
        const QByteArray bytes = settings::EncodeSettings(r);
        // Written beside the old file and renamed over it only once it is complete and on disk.
        platform::WriteFileAtomically(SettingsFilePath(), bytes);
    } catch (const vb::Error& e) {
        MsgBox(e.message());
    }
}

} // namespace mdlIniIo
