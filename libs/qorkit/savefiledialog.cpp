#include "savefiledialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

QString filterSuffix(const QString& filter)
{
    // QFileDialog's forms: "Name (pattern pattern)" or the bare patterns.
    static const QRegularExpression named(QStringLiteral("^.*\\(([^()]*)\\)$"));
    static const QRegularExpression fixedSuffix(QStringLiteral("^\\*\\.([^*?\\[\\]]+)$"));
    // Filters are parted by ";;", or by line breaks where there is none.
    static const QRegularExpression filterBreak(QStringLiteral(";;|\n"));
    const QStringList filters = filter.split(filterBreak, Qt::SkipEmptyParts);
    if (filters.size() != 1)
        return QString();
    const QString only = filters.first().trimmed();
    const QRegularExpressionMatch name = named.match(only);
    const QStringList patterns = (name.hasMatch() ? name.captured(1) : only).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1)
        return QString();
    return fixedSuffix.match(patterns.first()).captured(1);
}

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    // The object QFileDialog::getSaveFileName builds, which sets no suffix.
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
