#ifndef QORBLOCKS_BLOCKDECODER_H
#define QORBLOCKS_BLOCKDECODER_H

#include <qorcodec.h>

#include <QByteArray>

#include <memory>

// Walks the complete ASTERIX data blocks of a payload, the way every
// program of the suite reads a packet: from offset 0, one block after the other
// by LEN, with automatic profile choice or a fixed profile.
//
// A block is read whole, whatever its number of records, when its records
// end exactly at LEN. A block structure holds at most QOR_MAX_RECORDS
// records, so a longer block comes in several passes: each next() yields
// the next up to QOR_MAX_RECORDS records of the block in block().records,
// firstPass() is true for the first pass of each block only (count a block
// there), and offset() and the header fields of block() (data, length,
// category, uap, records_data, records_length) stay those of the block.
// block().complete is true on every pass.
//
// A block whose LEN holds its header and fits in the payload, but whose
// records do not end exactly at LEN (a record cut inside the block, or
// running past it), is skipped whole, records included, and the walk goes
// on after its LEN: the whole block is checked before its first pass is
// yielded. A LEN that cannot hold the header or runs past the payload ends
// the walk (an empty remainder too): nothing after it can be framed.
//
//     BlockDecoder decoder;
//     for (decoder.start(payload, autoUap, uap); decoder.next();) {
//         if (decoder.firstPass())
//             countBlock(decoder.block(), decoder.offset());
//         useRecords(decoder.block());
//     }
//
// Under automatic choice a block is decoded as qor_datablock_smart_decode
// chooses; a block of more than QOR_MAX_RECORDS records takes the first
// profile under which it is read whole, tried in the same order (the
// profile of the walk's previous block first), and that profile holds for
// all its passes.
//
// The decoder owns one block structure and one record, allocated once, so
// walking allocates nothing. The block points into the payload: keep the
// payload unchanged while you use it.
class BlockDecoder
{
public:
    BlockDecoder();
    ~BlockDecoder();
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;

    void start(const QByteArray& payload, bool autoUap, qor_uap_t uap);
    // Decodes the next pass: the rest of a long block, else the next
    // complete block; false when none is left.
    bool next();
    const qor_datablock_t& block() const { return *current; }
    // Whether the pass next() decoded last starts its block.
    bool firstPass() const { return first; }
    // Payload offset of the block next() decoded last.
    int offset() const { return blockOffset; }

private:
    bool nextBlock();
    bool readsOnFrom(int blockStart);
    bool chooseLongBlockProfile(int blockStart);
    int recordsEnd(int at, uint32_t category, qor_uap_t profile) const;
    void decodePass();

    std::unique_ptr<qor_datablock_t> current;
    std::unique_ptr<qor_datarecord_t> ahead;  // records checked before their pass
    const uint8_t* data = nullptr;
    int size = 0;
    int blockOffset = 0;
    int nextOffset = 0;  // end of the current block: where the next one starts
    int passOffset = 0;  // first record of the block's next pass; nextOffset when none is left
    bool first = true;
    bool autoUap = true;
    qor_uap_t uap = {nullptr, nullptr};
    qor_uap_t lastChosen = QOR_UAP_STANDARD;  // profile of the walk's last block under automatic choice
};

#endif
