#pragma once
// Qt object names of the controls, by which the tests find them.
#include <QString>

namespace platform {

// A member of a control family: the family with its index, "Check3(1)".
inline QString indexed(const char* family, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(family)).arg(index);
}

// Names a control where it is made.
template <typename T> T* named(T* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

} // namespace platform
