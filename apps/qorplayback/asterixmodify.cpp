#include "asterixmodify.h"

#include "jitterrandom.h"
#include "systemtime.h"

#include <qorcodec.h>

#include <QTime>

namespace {

// Room for one rewritten block.
constexpr size_t kBlockBuffer = 512;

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

} // namespace

QByteArray modifyAsterixData(const QByteArray &data, const Qor::ChannelInfo::Asterix &settings)
{
    if (!settings.modify())
        return data;

    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    const size_t size = size_t(data.size());
    // A negative setting turns into a value above 255, which the encoder refuses.
    const qor_sacsic_t sacSic = {true, quint32(settings.sac), quint32(settings.sic)};

    QByteArray result;
    result.reserve(data.size());
    size_t offset = 0;
    uint8_t buffer[kBlockBuffer];
    while (offset < size) {
        const qor_datablock_t block = qor_datablock_smart_decode(bytes + offset, size - offset);
        const ReplacedItems *items = replacedItems(block.category);
        if (!block.complete || !items)
            break;

        qor_datarecord_values_t list = {};
        qor_dataitem_time_of_day_t timeOfDay = {};
        if (settings.sacSicEnabled)
            list.values[list.count++] = {items->sacSic, &sacSic};
        if (settings.timeEnabled && settings.timeNow && items->timeOfDay) {
            timeOfDay = delayedTimeOfDay(settings);
            list.values[list.count++] = {items->timeOfDay, &timeOfDay};
        }
        if (list.count == 0)
            break;

        const qor_datablock_t rewritten = qor_datablock_modify(buffer, sizeof buffer, block, list);
        if (!rewritten.complete)
            break;
        result.append(reinterpret_cast<const char *>(rewritten.data), int(rewritten.length));
        offset += block.length;
    }
    result.append(data.constData() + offset, int(size - offset));
    return result;
}
