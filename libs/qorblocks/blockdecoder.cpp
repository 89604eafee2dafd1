#include "blockdecoder.h"

#include <new>
#include <type_traits>

// A decoded block is hundreds of kilobytes: it is decoded straight into the
// owned structure (the call's result initialises it in place), never copied.
static_assert(std::is_trivially_destructible<qor_datablock_t>::value,
              "a block is rebuilt in place over the previous one");

BlockDecoder::BlockDecoder()
    : current(std::make_unique<qor_datablock_t>())
{
}

BlockDecoder::~BlockDecoder() = default;

void BlockDecoder::start(const QByteArray& payload, bool automatic, qor_uap_t profile)
{
    data = reinterpret_cast<const uint8_t*>(payload.constData());
    size = payload.size();
    blockOffset = 0;
    nextOffset = 0;
    autoUap = automatic;
    uap = profile;
}

bool BlockDecoder::next()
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
        if (current->complete) {
            blockOffset = start;
            return true;
        }
    }
}
