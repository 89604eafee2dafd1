#ifndef QORKIT_PORTVALIDATOR_H
#define QORKIT_PORTVALIDATOR_H

#include "qorkit_global.h"

#include <QValidator>

// A port field takes the digits of 0 to 65535 only: a key that would make
// anything else is refused, so what the field shows is what the user typed.
// An empty field is Intermediate; 0 is left to the field's reader to refuse.
class QORKIT_EXPORT PortValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PortValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

#endif // QORKIT_PORTVALIDATOR_H
