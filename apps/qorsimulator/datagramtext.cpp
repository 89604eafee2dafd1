/*
 * Turns the bytes of one datagram into display text by walking the codec's records and their items
 * in order.
 */
#include "datagramtext.h"

#include <qorcodec.h>

#include <QCoreApplication>

QString datagramDecodedText(const QByteArray &data)
{
    const qor_datablock_t block =
        qor_datablock_smart_decode(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    if (!block.complete)
        return QCoreApplication::translate("MainWindow", "Failed to decode data");

    QString text;
    // One buffer serves all items: each summary is copied into a QString before the next call
    // overwrites it.
    char summary[256];
    for (size_t r = 0; r < block.record_count; ++r) {
        const qor_datarecord_t &record = block.records[r];
        text += QCoreApplication::translate("MainWindow", "Data record: %1\n").arg(r + 1);
        for (size_t i = 0; i < record.item_count; ++i) {
            const qor_dataitem_t &item = record.items[i];
            qor_dataitem_get_summary(summary, sizeof summary, item);
            // The width of 2 pads a one-digit size with a space, so sizes below 100 line up.
            text += QStringLiteral("[%1][Size:%2] %3\n")
                        .arg(QLatin1String(qor_dataitem_type_to_str(item.type)))
                        .arg(item.size, 2)
                        .arg(QString::fromLatin1(summary));
        }
    }
    return text;
}
