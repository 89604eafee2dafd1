#ifndef QORANALYZER_QLUASYNTAXHIGHLIGHTER_H
#define QORANALYZER_QLUASYNTAXHIGHLIGHTER_H

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

// Colours Lua script text line by line: keywords, operators, numbers,
// function and table names, strings, line comments and long comments
// ("--[[" to "]]", across lines). Later rules win where rules overlap.
class QLuaSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit QLuaSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule {
        QRegExp pattern;
        QTextCharFormat format;
    };

    QVector<HighlightingRule> rules;
    QRegExp commentStartExpression;
    QRegExp commentEndExpression;
    QTextCharFormat multiLineCommentFormat;
};

#endif
