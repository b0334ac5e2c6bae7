#include "in4_description.h"

#include <QDir>
#include <limits>
#include <sstream>
#include <toml++/toml.h>
#include <variant>

namespace in4 {
namespace {

using settings::Field;
using settings::FieldKind;
using settings::SettingsRecord;

const Field* find(std::string_view block, std::string_view name) {
    for (const Field& f : settings::Fields())
        if (block == f.block && name == f.name)
            return &f;
    return nullptr;
}

bool knownBlock(std::string_view block) {
    for (const Field& f : settings::Fields())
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
            if (f->kind == FieldKind::Text || f->kind == FieldKind::Path) {
                const std::optional<std::string> s = node.value<std::string>();
                if (!s || !node.is_string())
                    fail(source, node.source(), std::string(f->name) + " takes a text");
                QString value = QString::fromStdString(*s);
                if (f->kind == FieldKind::Path && !value.isEmpty() && QDir::isRelativePath(value))
                    value = QDir::cleanPath(base.absoluteFilePath(value));
                r.*std::get<QString SettingsRecord::*>(f->member) = value;
                continue;
            }
            const std::optional<int64_t> v = node.is_integer() ? node.value<int64_t>() : std::nullopt;
            const bool small = f->kind == FieldKind::I16;
            const int64_t lo =
                small ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
            const int64_t hi =
                small ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
            const int64_t n = v.value_or(0);
            if (!v || n < lo || n > hi)
                fail(source, node.source(),
                     std::string(f->name) +
                         (small ? " takes a 16-bit whole number" : " takes a 32-bit whole number"));
            if (small)
                r.*std::get<int16_t SettingsRecord::*>(f->member) = static_cast<int16_t>(n);
            else
                r.*std::get<int32_t SettingsRecord::*>(f->member) = static_cast<int32_t>(n);
        }
    }
    return r;
}

// Each block lists its fields by name: TOML tables keep no order.
QByteArray WriteDescription(const SettingsRecord& r) {
    toml::table doc;
    for (const Field& f : settings::Fields()) {
        if (!doc.contains(f.block))
            doc.insert(f.block, toml::table{});
        toml::table& t = *doc[f.block].as_table();
        if (f.kind == FieldKind::Text || f.kind == FieldKind::Path)
            t.insert(f.name, (r.*std::get<QString SettingsRecord::*>(f.member)).toStdString());
        else if (f.kind == FieldKind::I16)
            t.insert(f.name, static_cast<int64_t>(r.*std::get<int16_t SettingsRecord::*>(f.member)));
        else
            t.insert(f.name, static_cast<int64_t>(r.*std::get<int32_t SettingsRecord::*>(f.member)));
    }
    std::ostringstream out;
    out << doc << '\n';
    return QByteArray::fromStdString(out.str());
}

} // namespace in4
