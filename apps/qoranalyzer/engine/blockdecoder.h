#ifndef QORANALYZER_BLOCKDECODER_H
#define QORANALYZER_BLOCKDECODER_H

#include <qorcodec.h>

#include <QByteArray>

#include <memory>

// Walks the complete ASTERIX data blocks at the start of a payload, the way
// every view of the analyzer reads a packet: from offset 0, one block after
// the other, with automatic profile choice or a fixed profile, until the
// first block that is not complete (an empty remainder included); that
// block and everything after it are ignored.
//
//     BlockDecoder decoder;
//     for (decoder.start(payload, autoUap, uap); decoder.next();)
//         use(decoder.block(), decoder.offset());
//
// The decoder owns one block structure, allocated once, so walking
// allocates nothing. The block points into the payload: keep the payload
// unchanged while you use it.
class BlockDecoder
{
public:
    BlockDecoder();
    ~BlockDecoder();
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;

    void start(const QByteArray& payload, bool autoUap, qor_uap_t uap);
    // Decodes the block at the current offset; false when it is not complete.
    bool next();
    const qor_datablock_t& block() const { return *current; }
    // Payload offset of the block next() decoded last.
    int offset() const { return blockOffset; }

private:
    std::unique_ptr<qor_datablock_t> current;
    const uint8_t* data = nullptr;
    int size = 0;
    int blockOffset = 0;
    int nextOffset = 0;
    bool autoUap = true;
    qor_uap_t uap = {nullptr, nullptr};
};

#endif
