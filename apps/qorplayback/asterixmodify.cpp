#include "asterixmodify.h"

#include "jitterrandom.h"
#include "systemtime.h"

#include <blockdecoder.h>
#include <qorcodec.h>

#include <QTime>

#include <cstring>

namespace {

struct ReplacedItems
{
    quint32 category;
    quint32 sacSic;
    quint32 timeOfDay; // 0: the category has none
};

const ReplacedItems kReplacedItems[] = {
    {1, 1010, 0},
    {2, 2010, 0},
    {34, 34010, 34030},
    {48, 48010, 48140},
};

const ReplacedItems *replacedItems(quint32 category)
{
    for (const ReplacedItems &entry : kReplacedItems) {
        if (entry.category == category)
            return &entry;
    }
    return nullptr;
}

constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;

// Now minus the delay plus the jitter offset, which is one of jitter,
// jitter - 2, ..., -jitter + 2 ms, wrapped into the day. Summed in 64 bits:
// a master file may hold any int, and the sum must not overflow.
qor_dataitem_time_of_day_t delayedTimeOfDay(const Qor::ChannelInfo::Asterix &settings)
{
    const qint64 offset = settings.jitter > 0
        ? settings.jitter - 2 * qint64(JitterRandom::next() % quint32(settings.jitter))
        : 0;
    const qint64 ms = (SystemTime::currentUtc().time().msecsSinceStartOfDay() - qint64(settings.delay) + offset)
        % kMsPerDay;
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms < 0 ? ms + kMsPerDay : ms));
    qor_dataitem_time_of_day_t value = {};
    value.valid = true;
    value.raw = 0; // the encoder computes it from the parts
    value.hour = quint32(t.hour());
    value.minute = quint32(t.minute());
    value.second = quint32(t.second());
    value.millisecond = quint32(t.msec());
    return value;
}

// The replacements for a block of the category: false when it has none to
// take (another category, or only the time asked of CAT001/002). The list
// points at sacSic and timeOfDay; the time is drawn anew for each block.
bool replacementsFor(quint32 category, const Qor::ChannelInfo::Asterix &settings, const qor_sacsic_t &sacSic,
                     qor_dataitem_time_of_day_t &timeOfDay, qor_datarecord_values_t &list)
{
    list = {};
    const ReplacedItems *items = replacedItems(category);
    if (!items)
        return false;
    if (settings.sacSicEnabled)
        list.values[list.count++] = {items->sacSic, &sacSic};
    if (settings.timeEnabled && settings.timeNow && items->timeOfDay) {
        timeOfDay = delayedTimeOfDay(settings);
        list.values[list.count++] = {items->timeOfDay, &timeOfDay};
    }
    return list.count > 0;
}

// Rewrites each record of the pass over its own octets in out (a copy of
// in); false when one cannot be rewritten in exactly its size.
bool rewriteRecords(const qor_datablock_t &block, const qor_datarecord_values_t &list, const uint8_t *in,
                    uint8_t *out)
{
    for (size_t r = 0; r < block.record_count; ++r) {
        const qor_datarecord_t &record = block.records[r];
        const qor_datarecord_t rewritten =
            qor_datarecord_modify(out + (record.data - in), record.length, record, list);
        if (!rewritten.valid || rewritten.length != record.length)
            return false;
    }
    return true;
}

} // namespace

QByteArray modifyAsterixData(const QByteArray &data, const Qor::ChannelInfo::Asterix &settings)
{
    if (!settings.modify())
        return data;

    // A negative setting turns into a value above 255, which the encoder refuses.
    const qor_sacsic_t sacSic = {true, quint32(settings.sac), quint32(settings.sic)};
    const auto *in = reinterpret_cast<const uint8_t *>(data.constData());
    // Every replaced item keeps its size, so each record is rewritten where it
    // stands in a copy of the data, and LEN never changes: a block of any
    // size is rewritten, record by record, without a buffer of its own. The
    // copy is made at the first record rewritten: a datagram with nothing to
    // rewrite goes out shared.
    QByteArray result = data;
    uint8_t *out = nullptr;

    // One block structure for every datagram of the thread: it is large, and
    // a playback rewrites thousands of datagrams a second.
    thread_local BlockDecoder decoder;
    qor_datarecord_values_t list = {};
    qor_dataitem_time_of_day_t timeOfDay = {};
    for (decoder.start(data, true, qor_uap_t{nullptr, nullptr}); decoder.next();) {
        const qor_datablock_t &block = decoder.block();
        // A block of more than QOR_MAX_RECORDS records comes in several
        // passes; its replacements (one time draw) are built once, at its
        // first pass.
        if (decoder.firstPass()) {
            if (!replacementsFor(block.category, settings, sacSic, timeOfDay, list))
                break;
        }
        if (!out)
            out = reinterpret_cast<uint8_t *>(result.data());
        if (!rewriteRecords(block, list, in, out)) {
            // The whole block goes out as it came, the passes already
            // rewritten too; so does everything after it.
            const int at = decoder.offset();
            memcpy(out + at, in + at, block.length);
            break;
        }
    }
    return result;
}
