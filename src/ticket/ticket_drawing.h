#pragma once
// Drawing a ticket plug-in's items onto an image: texts, lines, boxes, pictures and barcodes through
// ZXing's writer. Needs Qt Gui only, no widgets.
#include "ticket/plugin_file.h"

#include <QString>

class QPainter;

namespace ticket {

// Draws every item of the plug-in in order, for one ticket's values. Items beyond the painter's
// device are clipped; a barcode whose text its kind cannot carry for these values (an odd ITF
// length, a negative number) and a picture that cannot be read are left out.
void DrawTicket(QPainter& painter, const Plugin& plugin, const TicketArguments& args);

// The text a barcode item carries for these values, in the form its writer takes (an NW-7 code
// with its start and stop letters); empty when its kind cannot carry it.
QString BarcodeContents(const Item& item, const TicketArguments& args, const QStringList& companies);

// Checks that every picture of the plug-in reads as an image within the size limit.
bool CheckPictures(const Plugin& plugin, PluginError& error);

} // namespace ticket
