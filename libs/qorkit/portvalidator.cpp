#include "portvalidator.h"

PortValidator::PortValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State PortValidator::validate(QString& input, int& pos) const
{
    QString digits;
    int cursor = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isSpace()) {
            if (i < pos)
                --cursor;
            continue;
        }
        // A sign or a letter makes no port to read (toUInt would take "+8").
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
        digits += c;
    }
    input = digits;
    pos = cursor;
    return digits.isEmpty() ? Intermediate : Acceptable;
}
