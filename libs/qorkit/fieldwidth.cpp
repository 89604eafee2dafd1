/*
 * Computes the width a field needs from its font, margins and style, and raises the field's width
 * limits to it. Line edits are measured with a sample text, spin boxes by their own size hint, and
 * both end in the same widening step. Widths are measured once, so fonts, ranges and display
 * formats must be set before.
 */
#include "fieldwidth.h"

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this much space on each side of its text, inside the
// frame and the text margins, and one pixel more for the cursor behind the
// last character.
constexpr int kInnerMargin = 2;
constexpr int kCursor = 1;

void widenTo(QWidget* field, int width)
{
    // Each limit is raised on its own: with limits 80 to 100, a width of 90 raises only the
    // minimum, and 120 raises both.
    if (field->maximumWidth() < width)
        field->setMaximumWidth(width);
    if (field->minimumWidth() < width)
        field->setMinimumWidth(width);
}

} // namespace

int FieldWidth::forText(const QLineEdit* field, const QString& longest)
{
    const QFontMetrics metrics(field->font());
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const QSize inner(metrics.horizontalAdvance(longest) + 2 * kInnerMargin + kCursor + text.left() + text.right()
                          + contents.left() + contents.right(),
                      metrics.height());
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // The style adds its own frame around the inner size, using the line width set above, which is
    // 0 for a frameless field.
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, field).width();
}

void FieldWidth::fitText(QLineEdit* field, const QString& longest)
{
    widenTo(field, forText(field, longest));
}

void FieldWidth::fitRange(QAbstractSpinBox* field)
{
    widenTo(field, field->sizeHint().width());
}

void FieldWidth::fitFields(QWidget* root, std::initializer_list<std::pair<QLineEdit*, QString>> lineEdits)
{
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>())
        fitRange(spin);
    for (const auto& entry : lineEdits)
        fitText(entry.first, entry.second);
}
