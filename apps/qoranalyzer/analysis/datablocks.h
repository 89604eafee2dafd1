#ifndef QORANALYZER_DATABLOCKS_H
#define QORANALYZER_DATABLOCKS_H

#include <qorcodec.h>

#include <QByteArray>

// Hands each complete data block at the start of `payload` to `handle`
// (const qor_datablock_t&), in payload order, up to the first one that does
// not decode completely; the rest of the payload is ignored. Blocks point
// into `payload`. Returns how many blocks were handed over: none means that
// no complete block could be read from the payload.
template <class Handle>
int forEachDataBlock(const QByteArray& payload, Handle&& handle)
{
    const auto* data = reinterpret_cast<const uint8_t*>(payload.constData());
    const size_t size = size_t(payload.size());
    int count = 0;
    for (size_t offset = 0; offset < size;) {
        const qor_datablock_t block = qor_datablock_smart_decode(data + offset, size - offset);
        if (!block.complete || block.length == 0)
            break;
        handle(block);
        ++count;
        offset += block.length;
    }
    return count;
}

#endif
