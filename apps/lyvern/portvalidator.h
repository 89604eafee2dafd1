#ifndef LYVERN_PORTVALIDATOR_H
#define LYVERN_PORTVALIDATOR_H

#include <QValidator>

// A port field takes 0 to 65535 only. Set on a line edit (its parent) with an
// input mask, it ignores the blanks the mask adds; elsewhere a blank is no
// digit and is refused.
class PortValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PortValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

#endif
