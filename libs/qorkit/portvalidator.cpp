#include "portvalidator.h"

#include <algorithm>

PortValidator::PortValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State PortValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Intermediate;
    // toUInt alone would take blanks around the number and a sign.
    const bool allDigits =
        std::all_of(input.begin(), input.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return allDigits && input.size() <= 5 && input.toUInt() <= 65535 ? Acceptable : Invalid;
}
