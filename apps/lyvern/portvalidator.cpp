/*
 * Judges port text as typed, forgiving blanks only under the parent line edit's input mask.
 */
#include "portvalidator.h"

#include <QLineEdit>

#include <algorithm>

PortValidator::PortValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State PortValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    const auto* field = qobject_cast<const QLineEdit*>(parent());
    const bool masked = field && !field->inputMask().isEmpty();
    // Stripped in a copy, so the field keeps its blanks: "80   " counts as "80".
    const QString digits = masked ? QString(input).remove(QLatin1Char(' ')) : input;
    if (digits.isEmpty())
        return Intermediate;
    // toUInt alone would take blanks around the number and a sign.
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Six digits such as 000080 are refused though the value fits.
    return allDigits && digits.size() <= 5 && digits.toUInt() <= 65535 ? Acceptable : Invalid;
}
