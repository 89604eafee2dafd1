#include "blockdecoder.h"

#include <new>
#include <type_traits>

// A decoded block is hundreds of kilobytes: it is decoded straight into the
// owned structure (the call's result initialises it in place), never copied.
static_assert(std::is_trivially_destructible<qor_datablock_t>::value,
              "a block is rebuilt in place over the previous one");
static_assert(std::is_trivially_destructible<qor_datarecord_t>::value,
              "a record is rebuilt in place over the previous one");

BlockDecoder::BlockDecoder()
    : current(std::make_unique<qor_datablock_t>()),
      ahead(std::make_unique<qor_datarecord_t>())
{
}

BlockDecoder::~BlockDecoder() = default;

void BlockDecoder::start(const QByteArray& payload, bool automatic, qor_uap_t profile)
{
    data = reinterpret_cast<const uint8_t*>(payload.constData());
    size = payload.size();
    blockOffset = 0;
    nextOffset = 0;
    passOffset = 0;
    autoUap = automatic;
    uap = profile;
}

bool BlockDecoder::next()
{
    if (passOffset < nextOffset) {
        decodePass();
        return true;
    }
    return nextBlock();
}

bool BlockDecoder::nextBlock()
{
    for (;;) {
        const size_t left = size_t(size - nextOffset);
        const uint8_t* at = data + nextOffset;
        if (autoUap)
            new (current.get()) qor_datablock_t(qor_datablock_smart_decode(at, left));
        else
            new (current.get()) qor_datablock_t(qor_datablock_decode(at, left, uap));
        // The length is LEN when it fits, else 0; a LEN below the header's
        // three octets frames nothing (and a walk must never stand still).
        if (current->length < 3)
            return false;
        const int start = nextOffset;
        nextOffset += int(current->length);
        passOffset = nextOffset;
        if (current->complete || (autoUap ? chooseLongBlockProfile(start) : readsOnFrom(start))) {
            current->complete = true;
            blockOffset = start;
            first = true;
            if (autoUap)
                lastChosen = current->uap;
            return true;
        }
    }
}

// Whether the block decoded in `current`, not complete, stopped only at its
// record capacity and its further records end exactly at LEN. If so, its
// next pass starts after the records decoded.
bool BlockDecoder::readsOnFrom(int blockStart)
{
    const qor_datablock_t& block = *current;
    if (block.record_count != QOR_MAX_RECORDS)
        return false;
    const qor_datarecord_t& last = block.records[QOR_MAX_RECORDS - 1];
    const int rest = int(last.data + last.length - data);
    if (recordsEnd(rest, block.category, block.uap) != blockStart + int(block.length))
        return false;
    passOffset = rest;
    return true;
}

// Automatic choice found no profile under which the block ends at LEN in
// one structure: tries each for a block longer than that, in the order of
// the automatic choice, and leaves the first pass of the first that reads
// it whole in `current`.
bool BlockDecoder::chooseLongBlockProfile(int blockStart)
{
    // Every record takes an octet at least.
    if (current->records_length <= QOR_MAX_RECORDS)
        return false;
    const qor_uap_t* const order[] = {&lastChosen,           &QOR_UAP_STANDARD,      &QOR_UAP_CAT001_PLOT,
                                      &QOR_UAP_CAT021_VER023, &QOR_UAP_CAT021_VER026, &QOR_UAP_CAT021_VER21,
                                      &QOR_UAP_RAYTHEON,      &QOR_UAP_THALES};
    const size_t left = size_t(size - blockStart);
    for (const qor_uap_t* profile : order) {
        new (current.get()) qor_datablock_t(qor_datablock_decode(data + blockStart, left, *profile));
        if (readsOnFrom(blockStart))
            return true;
    }
    return false;
}

// Offset after the records from `at` to the end of the block, or -1 at a
// record that does not decode. Records are measured against the payload,
// as the codec measures them: one that runs past LEN ends elsewhere.
int BlockDecoder::recordsEnd(int at, uint32_t category, qor_uap_t profile) const
{
    while (at < nextOffset) {
        new (ahead.get()) qor_datarecord_t(qor_datarecord_decode(data + at, size_t(size - at), category, profile));
        if (!ahead->valid)
            return -1;
        at += int(ahead->length);
    }
    return at;
}

void BlockDecoder::decodePass()
{
    qor_datablock_t& block = *current;
    size_t count = 0;
    while (passOffset < nextOffset && count < QOR_MAX_RECORDS) {
        qor_datarecord_t& record = block.records[count++];
        new (&record) qor_datarecord_t(
            qor_datarecord_decode(data + passOffset, size_t(size - passOffset), block.category, block.uap));
        passOffset += int(record.length);
    }
    block.record_count = count;
    first = false;
}
