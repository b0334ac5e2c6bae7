#pragma once
// Qt's own Japanese texts for its standard dialogs and buttons (the colour and file pickers, the
// message box buttons), from the system's Qt translations. Installed once at start; without the
// file Qt's English texts remain.
namespace platform {

// Returns false when the translation file is not there.
bool installQtTranslations();

} // namespace platform
