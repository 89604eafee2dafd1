#ifndef QORKIT_FIELDWIDTH_H
#define QORKIT_FIELDWIDTH_H

#include "qorkit_global.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

// Entry fields wide enough to show the values they take, measured with each
// field's own font and style, so a port, an address or a coordinate is never
// cut whatever the desktop's font. Fields are only ever widened: a field the
// layout already gives room keeps its size, and a maximum width below the
// needed one is raised to it.
namespace FieldWidth {

// The longest texts the suite's network fields take: a dotted IPv4 address
// and a UDP/TCP port.
inline QString longestAddress() { return QStringLiteral("255.255.255.255"); }
inline QString longestPort() { return QStringLiteral("65535"); }

// The width `field` needs to show `longest` whole, frame and margins included.
QORKIT_EXPORT int forText(const QLineEdit* field, const QString& longest);

// Widens `field` so that `longest` shows whole.
QORKIT_EXPORT void fitText(QLineEdit* field, const QString& longest);

// Widens `field` so that every value of its range shows whole (its own size
// hint measures the range's extremes in its display format).
QORKIT_EXPORT void fitRange(QAbstractSpinBox* field);

// What a dialog calls once its form is built: every spin box and date/time
// edit below `root` fitted to its range, and each line edit listed with the
// longest text it accepts fitted to that text. Free-text line edits (paths,
// names) are left to the layout.
QORKIT_EXPORT void fitFields(QWidget* root,
                             std::initializer_list<std::pair<QLineEdit*, QString>> lineEdits = {});

} // namespace FieldWidth

#endif // QORKIT_FIELDWIDTH_H
