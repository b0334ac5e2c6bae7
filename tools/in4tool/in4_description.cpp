#include "in4_description.h"

#include <QDir>
#include <limits>
#include <sstream>
#include <toml++/toml.h>
#include <variant>

namespace in4 {
namespace {

using settings::SettingsRecord;

enum class Kind { Text, Path, I16, I32 };

struct Field {
    const char* block;
    const char* name;
    Kind kind;
    std::variant<QString SettingsRecord::*, int16_t SettingsRecord::*, int32_t SettingsRecord::*> member;
};

#define TEXT(b, f)                                                                                           \
    Field {                                                                                                  \
        b, #f, Kind::Text, &SettingsRecord::f                                                                \
    }
#define PATH(b, f)                                                                                           \
    Field {                                                                                                  \
        b, #f, Kind::Path, &SettingsRecord::f                                                                \
    }
#define I16(b, f)                                                                                            \
    Field {                                                                                                  \
        b, #f, Kind::I16, &SettingsRecord::f                                                                 \
    }
#define I32(b, f)                                                                                            \
    Field {                                                                                                  \
        b, #f, Kind::I32, &SettingsRecord::f                                                                 \
    }

// In file order. (A dump lists each block's fields by name: TOML tables keep no order.)
const Field fields[] = {
    PATH("FolderInfo", FareFolder),      PATH("FolderInfo", TapeFolder),

    I16("PanelInfo", AutoSeiriNum),      I32("PanelInfo", SeiriColorOff),
    I32("PanelInfo", SeiriColorOn1),     I32("PanelInfo", SeiriColorOn2),
    I16("PanelInfo", SwitchInterval),    I16("PanelInfo", SeiriNumStyle),
    I16("PanelInfo", SeiriZeroPad),      I16("PanelInfo", PanelAuto),
    I16("PanelInfo", PanelEach),         I16("PanelInfo", OffBuiltIn),
    I16("PanelInfo", OffUser),           I16("PanelInfo", On1BuiltIn),
    I16("PanelInfo", On1User),           I16("PanelInfo", On2BuiltIn),
    I16("PanelInfo", On2User),           PATH("PanelInfo", OffPanelPath),
    PATH("PanelInfo", On1PanelPath),     PATH("PanelInfo", On2PanelPath),

    I32("DegitInfo", DegitBackColor),    I32("DegitInfo", DegitBaseColor),
    I32("DegitInfo", DegitLitColor),     I16("DegitInfo", ShowStopOrder),
    I16("DegitInfo", StopOrderCell),     I16("DegitInfo", StopOrderFromZero),
    I16("DegitInfo", ShowSeiriNum),      I16("DegitInfo", SeiriNumCell),
    I16("DegitInfo", ShowRouteNum),      I16("DegitInfo", RouteNumCell),
    I16("DegitInfo", ShowColumn),        I16("DegitInfo", ColumnIndex),
    I16("DegitInfo", ColumnCell),

    I32("ChimeiInfo", ChimeiBackColor),  I32("ChimeiInfo", ChimeiForeColor),
    I16("ChimeiInfo", ChimeiFontMode),   I16("ChimeiInfo", ChimeiBold),

    PATH("SoundInfo", RouteSetSound),    PATH("SoundInfo", ResetSound),
    I16("SoundInfo", StepSoundAlways),   I16("SoundInfo", StepSoundByColumn),
    I16("SoundInfo", StepSoundSync),     I16("SoundInfo", StepSoundAsync),
    PATH("SoundInfo", StepSound),        I16("SoundInfo", StepSoundColumn),
    PATH("SoundInfo", StepSound1),       PATH("SoundInfo", StepSound2),
    PATH("SoundInfo", StepSound3),       I16("SoundInfo", PreSoundAlways),
    I16("SoundInfo", PreSoundByFlag),    I16("SoundInfo", PreSoundSync),
    I16("SoundInfo", PreSoundAsync),     PATH("SoundInfo", PreSound),
    PATH("SoundInfo", PreSound1),        PATH("SoundInfo", PreSound2),
    PATH("SoundInfo", PreSound3),

    I16("SeirikenInfo", UseSeiriPrev),   PATH("SeirikenInfo", PluginPath),
    I16("SeirikenInfo", DateEachPrint),  I16("SeirikenInfo", DateAtRouteSet),
    I16("SeirikenInfo", DateFixed),      TEXT("SeirikenInfo", FixedDate),

    I16("CtrlDataInfo", BackPanelIndex), I32("CtrlDataInfo", ScrollSpeed),
    I32("CtrlDataInfo", ScrollWait),     I16("CtrlDataInfo", LateNightFare),
    I16("CtrlDataInfo", PreviewOpen),    I32("CtrlDataInfo", PanelLeft),
    I32("CtrlDataInfo", PanelTop),

    I32("FormInfo", BoardLeft),          I32("FormInfo", BoardTop),
};

#undef TEXT
#undef PATH
#undef I16
#undef I32

const Field* find(std::string_view block, std::string_view name) {
    for (const Field& f : fields)
        if (block == f.block && name == f.name)
            return &f;
    return nullptr;
}

bool knownBlock(std::string_view block) {
    for (const Field& f : fields)
        if (block == f.block)
            return true;
    return false;
}

[[noreturn]] void fail(const QString& source, const toml::source_region& where, const std::string& what) {
    throw DescriptionError(source.toStdString() + ":" + std::to_string(where.begin.line) + ": " + what);
}

} // namespace

SettingsRecord ReadDescription(const QByteArray& text, const QString& source, const QString& baseFolder) {
    toml::table doc;
    try {
        doc = toml::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                          source.toStdString());
    } catch (const toml::parse_error& e) {
        fail(source, e.source(), std::string(e.description()));
    }
    SettingsRecord r;
    const QDir base(baseFolder);
    for (auto&& [blockKey, blockNode] : doc) {
        const std::string_view block = blockKey.str();
        const toml::table* entries = blockNode.as_table();
        if (!entries || !knownBlock(block))
            fail(source, blockNode.source(), "unknown block [" + std::string(block) + "]");
        for (auto&& [key, node] : *entries) {
            const Field* f = find(block, key.str());
            if (!f)
                fail(source, node.source(),
                     "no field " + std::string(key.str()) + " in [" + std::string(block) + "]");
            if (f->kind == Kind::Text || f->kind == Kind::Path) {
                const std::optional<std::string> s = node.value<std::string>();
                if (!s || !node.is_string())
                    fail(source, node.source(), std::string(f->name) + " takes a text");
                QString value = QString::fromStdString(*s);
                if (f->kind == Kind::Path && !value.isEmpty() && QDir::isRelativePath(value))
                    value = QDir::cleanPath(base.absoluteFilePath(value));
                r.*std::get<QString SettingsRecord::*>(f->member) = value;
                continue;
            }
            const std::optional<int64_t> v = node.is_integer() ? node.value<int64_t>() : std::nullopt;
            const bool small = f->kind == Kind::I16;
            const int64_t lo =
                small ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
            const int64_t hi =
                small ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
            if (!v || *v < lo || *v > hi)
                fail(source, node.source(),
                     std::string(f->name) +
                         (small ? " takes a 16-bit whole number" : " takes a 32-bit whole number"));
            if (small)
                r.*std::get<int16_t SettingsRecord::*>(f->member) = static_cast<int16_t>(*v);
            else
                r.*std::get<int32_t SettingsRecord::*>(f->member) = static_cast<int32_t>(*v);
        }
    }
    return r;
}

QByteArray WriteDescription(const SettingsRecord& r) {
    toml::table doc;
    for (const Field& f : fields) {
        if (!doc.contains(f.block))
            doc.insert(f.block, toml::table{});
        toml::table& t = *doc[f.block].as_table();
        if (f.kind == Kind::Text || f.kind == Kind::Path)
            t.insert(f.name, (r.*std::get<QString SettingsRecord::*>(f.member)).toStdString());
        else if (f.kind == Kind::I16)
            t.insert(f.name, static_cast<int64_t>(r.*std::get<int16_t SettingsRecord::*>(f.member)));
        else
            t.insert(f.name, static_cast<int64_t>(r.*std::get<int32_t SettingsRecord::*>(f.member)));
    }
    std::ostringstream out;
    out << doc << '\n';
    return QByteArray::fromStdString(out.str());
}

} // namespace in4
