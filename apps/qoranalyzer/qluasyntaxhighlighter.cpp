/*
 * Formats each text block in two steps: first the rules built in the constructor, in list order,
 * then long comments on top. setFormat() replaces what an earlier rule set, so the order of the
 * list decides which colour stays. The block state carries an open long comment into the next
 * block: 1 means still open, 0 closed.
 */
#include "qluasyntaxhighlighter.h"

namespace {

QTextCharFormat colourFormat(Qt::GlobalColor colour, bool bold = false)
{
    QTextCharFormat f;
    f.setForeground(QBrush(colour));
    if (bold)
        f.setFontWeight(75);
    return f;
}

QRegExp minimal(const QString& pattern)
{
    QRegExp rx(pattern);
    // Greedy matching would run from the first quote in a line to the last and colour the code
    // between two strings.
    rx.setMinimal(true);
    return rx;
}

}  // namespace

QLuaSyntaxHighlighter::QLuaSyntaxHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      commentStartExpression(QStringLiteral("--\\[\\[")),
      commentEndExpression(QStringLiteral("\\]\\]"))
{
    static const char* const keywords[] = {"true", "false", "nil", "if", "then", "else", "elseif", "for", "break",
                                           "end", "until", "while", "do", "function", "in", "local", "repeat", "return"};
    const QTextCharFormat keywordFormat = colourFormat(Qt::darkBlue, true);
    for (const char* word : keywords)
        rules.append({QRegExp(QStringLiteral("\\b%1\\b").arg(QLatin1String(word))), keywordFormat});

    static const char* const operators[] = {"\\band\\b", "\\bnot\\b", "\\bor\\b", "\\+", "\\-", "\\*", "\\/",
                                            "\\<", "\\<\\=", "\\>", "\\>\\=", "\\=\\=", "\\~\\=", "\\=",
                                            "\\^", "\\.\\.", "\\#"};
    const QTextCharFormat operatorFormat = colourFormat(Qt::darkGray, true);
    for (const char* op : operators)
        rules.append({QRegExp(QLatin1String(op)), operatorFormat});

    rules.append({QRegExp(QStringLiteral("[0-9]+")), colourFormat(Qt::magenta)});
    // The lookahead leaves the bracket uncoloured. As this rule follows the keywords, "if(" turns
    // blue while "if (" keeps the keyword format.
    rules.append({QRegExp(QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()")), colourFormat(Qt::blue)});
    rules.append({QRegExp(QStringLiteral("\\b(?=(.*[a-z]))[A-Za-z0-9_]+(?=\\.)")), colourFormat(Qt::darkMagenta)});
    const QTextCharFormat stringFormat = colourFormat(Qt::darkYellow);
    rules.append({minimal(QStringLiteral("\".*\"")), stringFormat});
    rules.append({minimal(QStringLiteral("'.*'")), stringFormat});
    // Last in the list, so keywords and quotes inside a line comment take the comment's colour.
    rules.append({QRegExp(QStringLiteral("--[^\n]*")), colourFormat(Qt::darkGreen)});

    multiLineCommentFormat = colourFormat(Qt::darkGreen);
    multiLineCommentFormat.setFontItalic(true);
}

void QLuaSyntaxHighlighter::highlightBlock(const QString& text)
{
    for (HighlightingRule& rule : rules) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            const int length = rule.pattern.matchedLength();
            setFormat(index, length, rule.format);
            // An empty match would find itself again.
            index = rule.pattern.indexIn(text, index + qMax(length, 1));
        }
    }
    setCurrentBlockState(0);

    // A block that begins inside a long comment has no opening mark to find, so it starts at 0.
    int start = previousBlockState() == 1 ? 0 : commentStartExpression.indexIn(text);
    while (start >= 0) {
        const int end = commentEndExpression.indexIn(text, start);
        int length;
        if (end == -1) {
            setCurrentBlockState(1);
            length = text.length() - start;
        } else {
            // In "x --[[ab]] y" start is 2 and end is 8, so the length is 8 - 2 + 2 = 8, closing
            // brackets included.
            length = end - start + commentEndExpression.matchedLength();
        }
        setFormat(start, length, multiLineCommentFormat);
        start = commentStartExpression.indexIn(text, start + length);
    }
}
