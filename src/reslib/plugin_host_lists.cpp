// The half of the plug-in host that fills the options dialog's notes box and the panel's company list.
#include "reslib/plugin_host.h"

#include "reslib/text_bytes.h"
#include "ticket/plugin_file.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace reslib {
namespace {

bool usable(const QString& path, ticket::Plugin& plugin) {
    ticket::PluginError error;
    return ticket::LoadPlugin(detail::throughCodePage(path), plugin, error);
}

} // namespace

int32_t ZX4_SetPlgComment(const QString& path, QPlainTextEdit* box) {
    ticket::Plugin plugin;
    if (!box || !usable(path, plugin))
        return 0;
    box->setPlainText(detail::throughCodePage(plugin.notes));
    return 1;
}

int32_t ZX4_SetCorpAddList(const QString& path, QComboBox* list) {
    ticket::Plugin plugin;
    if (!list || !usable(path, plugin))
        return 0;
    const bool noneChosen = list->currentIndex() < 0;
    for (const QString& name : plugin.companies)
        list->addItem(detail::throughCodePage(name));
    if (noneChosen && list->count() > 0)
        list->setCurrentIndex(0);
    return 1;
}

} // namespace reslib
