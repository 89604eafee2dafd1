#ifndef SKYLEX_STREAMCODEC_H
#define SKYLEX_STREAMCODEC_H

// Internal: how the cache file's sections write and read the shared value
// records (a region, a country), in QDataStream's primitives.

#include <QDataStream>
#include <QtGlobal>

namespace Skylex {

class Country;
class Region;

class StreamCodec
{
public:
    // valid (bool), code, name
    static void write(QDataStream& stream, const Region& region);
    static void read(QDataStream& stream, Region& region);

    // valid (bool), isoCode2, isoCode3, name, fullName, chineseName
    static void write(QDataStream& stream, const Country& country);
    static void read(QDataStream& stream, Country& country);

    // A section's element count. Readers never allocate from it: a
    // hostile cache may promise far more elements than it holds, so
    // sections grow element by element while the stream stays good.
    static quint32 readCount(QDataStream& stream);
    static bool isGood(const QDataStream& stream);

    // A map section: the count, then every key with its value, greatest key
    // first, as Qt's own map streaming writes it. Reading inserts each
    // element ahead of its equals, which rebuilds the order a multi-map had
    // when saved. False, `map` kept, when the section is cut short or
    // damaged.
    template <class Map, class ReadValue>
    static bool readMap(QDataStream& stream, Map& map, ReadValue readValue)
    {
        Map read;
        const quint32 count = readCount(stream);
        for (quint32 i = 0; i < count && isGood(stream); ++i) {
            typename Map::key_type key{};
            typename Map::mapped_type value;
            stream >> key;
            readValue(stream, value);
            if (isGood(stream))
                read.insert(key, value);
        }
        if (!isGood(stream))
            return false;
        map = read;
        return true;
    }

    template <class Map, class WriteValue>
    static void writeMap(QDataStream& stream, const Map& map, WriteValue writeValue)
    {
        stream << quint32(map.size());
        for (auto it = map.constEnd(); it != map.constBegin();) {
            --it;
            stream << it.key();
            writeValue(stream, it.value());
        }
    }
};

} // namespace Skylex

#endif // SKYLEX_STREAMCODEC_H
