#include "datatext.h"

#include "blockdecoder.h"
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

// Puts the decoder on the first block to show: the walk from the chunk's
// first octet when a whole block starts there, else the walk after the two
// octets when one starts there, else the walk from the first octet still
// (where a broken block is skipped by its LEN). False when there is none.
bool firstBlock(BlockDecoder& decoder, const QByteArray& data, const QByteArray& afterPrefix)
{
    for (const QByteArray* payload : {&data, &afterPrefix}) {
        decoder.start(*payload, false, QOR_UAP_STANDARD);
        if (decoder.next() && decoder.offset() == 0)
            return true;
    }
    decoder.start(data, false, QOR_UAP_STANDARD);
    return decoder.next();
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
    // One block structure for every chunk of the thread: it is large, and
    // the view is rebuilt for every chunk.
    thread_local BlockDecoder decoder;
    // Two octets of another protocol may precede the blocks; the shortest
    // block after them takes 5 octets (header, FSPEC, one octet).
    const QByteArray afterPrefix =
        data.size() >= 5 ? QByteArray::fromRawData(data.constData() + 2, data.size() - 2) : QByteArray();

    QString text;
    char summary[256];
    bool shown = false;
    size_t number = 0;
    for (bool more = firstBlock(decoder, data, afterPrefix); more; more = decoder.next()) {
        // A block of more than QOR_MAX_RECORDS records comes in several
        // passes: its records are numbered on.
        if (decoder.firstPass()) {
            if (shown)
                text += QLatin1Char('\n');
            shown = true;
            number = 0;
        }
        const qor_datablock_t& block = decoder.block();
        for (size_t r = 0; r < block.record_count; ++r) {
            const qor_datarecord_t& record = block.records[r];
            text += QStringLiteral("Data record: %1\n").arg(++number);
            for (size_t i = 0; i < record.item_count; ++i) {
                const qor_dataitem_t& item = record.items[i];
                text += QStringLiteral("[%1][Size:%2] %3\n")
                            .arg(QLatin1String(qor_dataitem_type_to_str(item.type)))
                            .arg(static_cast<qulonglong>(item.size), 2)
                            .arg(QString::fromLatin1(qor_dataitem_get_summary(summary, sizeof summary, item)));
            }
        }
    }
    return shown ? text : QStringLiteral("Unrecoginized data");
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
