#ifndef QORBLOCKS_BLOCKDECODER_H
#define QORBLOCKS_BLOCKDECODER_H

#include <qorcodec.h>

#include <QByteArray>

#include <memory>

// Walks the complete ASTERIX data blocks of a payload, the way every
// program of the suite reads a packet: from offset 0, one block after the other
// by LEN, with automatic profile choice or a fixed profile.
//
// A block whose LEN holds its header and fits in the payload, but whose
// records do not end exactly at LEN (a record cut inside the block, or
// running past it), is skipped whole, records included, and the walk goes
// on after its LEN. A LEN that cannot hold the header or runs past the
// payload ends the walk (an empty remainder too): nothing after it can be
// framed.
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
    // Decodes the next complete block; false when none is left.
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
