#ifndef QORANALYZER_QHEXEDIT_H
#define QORANALYZER_QHEXEDIT_H

#include "hexlayout.h"

#include <QAbstractScrollArea>
#include <QByteArray>

// A read-only hexadecimal view of a byte array: per row of 16 octets the
// offset, the octets in hexadecimal and as ASCII; the selected octets are
// highlighted in both columns. Only the rows in view are painted, so any
// size scrolls alike. The layout lives in HexLayout.
class QHexEdit : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit QHexEdit(QWidget* parent = nullptr);

    void setData(const QByteArray& data);
    QByteArray data() const { return bytes; }

    // Highlights the octets [begin, end), cut to the data; begin == end
    // marks nothing. Scrolls the first marked octet into view.
    void setSelection(int begin, int end);
    int selectionBegin() const { return selection.begin(); }
    int selectionEnd() const { return selection.end(); }

    // The view never changes the data; kept for callers that set it.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();
    int lineHeight() const;
    int cellWidth() const;

    QByteArray bytes;
    HexLayout layout;
    HexRange selection;
    bool readOnly = true;
};

#endif
