#include "datatext.h"

#include "qorcodec.h"

#include <algorithm>

namespace {

struct ControlText {
    unsigned char code;
    const char* text;
};
const ControlText kControls[] = {
    {1, "<SOH>"}, {2, "<STX>"}, {3, "<ETX>"}, {10, "<LF>\n"}, {11, "<VT>"}, {13, "<CR>"},
};

bool isPrintableLatin1(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

// Appends in place: the texts are built for every chunk, character by
// character, and a QString per character would cost an allocation each.
void appendCharText(QString& to, char c)
{
    const auto code = static_cast<unsigned char>(c);
    for (const ControlText& control : kControls) {
        if (control.code == code) {
            to += QLatin1String(control.text);
            return;
        }
    }
    if (isPrintableLatin1(code))
        to += QChar(code);
    else
        to += QLatin1String("<XXX>");
}

} // namespace

QString asciiCharText(char c)
{
    QString text;
    appendCharText(text, c);
    return text;
}

QString asciiText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        appendCharText(shown, c.toLatin1());
    return shown;
}

QString asterixText(const QByteArray& data)
{
    // A copy of the profile for each decode: the codec keeps no reference.
    const qor_uap_t uap = QOR_UAP_STANDARD;
    const auto* octets = reinterpret_cast<const uint8_t*>(data.constData());
    const auto size = static_cast<size_t>(data.size());
    qor_datablock_t block = qor_datablock_decode(octets, size, uap);
    // Two octets of another protocol may precede the block; the shortest
    // block after them takes 5 octets (header, FSPEC, one octet).
    if (!block.complete && size >= 5)
        block = qor_datablock_decode(octets + 2, size - 2, uap);
    if (!block.complete)
        return QStringLiteral("Unrecoginized data");

    QString text;
    char summary[256];
    for (size_t r = 0; r < block.record_count; ++r) {
        const qor_datarecord_t& record = block.records[r];
        text += QStringLiteral("Data record: %1\n").arg(r + 1);
        for (size_t i = 0; i < record.item_count; ++i) {
            const qor_dataitem_t& item = record.items[i];
            text += QStringLiteral("[%1][Size:%2] %3\n")
                        .arg(QLatin1String(qor_dataitem_type_to_str(item.type)))
                        .arg(static_cast<qulonglong>(item.size), 2)
                        .arg(QString::fromLatin1(qor_dataitem_get_summary(summary, sizeof summary, item)));
        }
    }
    return text;
}

void AftnCollector::add(const QByteArray& chunk)
{
    // What was collected before holds no "NNNN" (it would have ended the
    // message): only the new text and the three characters before it need a
    // look.
    int from = std::max(0, collected.size() - 3);
    for (const char c : chunk) {
        if (c == 1) {
            collected.clear();
            from = 0;
        }
        appendCharText(collected, c);
        if (collected.size() > maxLength) {
            collected.clear();
            from = 0;
        }
    }
    shown = collected;
    if (collected.indexOf(QLatin1String("NNNN"), from) >= 0)
        collected.clear();
}
