// The half of the plug-in host that fills the options dialog's notes box and the panel's company list.
#include "reslib/plugin_host.h"

#include "reslib/text_bytes.h"
#include "ticket/plugin_cache.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace reslib {
namespace {

// The plug-in as read, pictures aside: its notes and names need none of them.
std::shared_ptr<const ticket::PluginCache::Entry> readable(const QString& path) {
    auto entry = detail::pluginCache().Get(detail::throughCodePage(path));
    return entry->readable ? entry : nullptr;
}

} // namespace

int32_t ZX4_SetPlgComment(const QString& path, QPlainTextEdit* box) {
    const auto entry = box ? readable(path) : nullptr;
    if (!entry)
        return 0;
    // Into the box's document: the box's own setPlainText also moves a cursor over the new text,
    // which lays it out at once, while the options dialog that holds the box stays hidden until the
    // user opens it. Shown, the notes look the same either way.
    box->document()->setPlainText(detail::throughCodePage(entry->plugin.notes));
    return 1;
}

int32_t ZX4_SetCorpAddList(const QString& path, QComboBox* list) {
    const auto entry = list ? readable(path) : nullptr;
    if (!entry)
        return 0;
    const bool noneChosen = list->currentIndex() < 0;
    for (const QString& name : entry->plugin.companies)
        list->addItem(detail::throughCodePage(name));
    if (noneChosen && list->count() > 0)
        list->setCurrentIndex(0);
    return 1;
}

} // namespace reslib
