// Category 062: system track data.
#include "cat062.h"

#include <iterator>

#include "dispatch.h"
#include "item_util.h"
#include "log.h"
#include "shared_items.h"
#include "text.h"

namespace {

// The entries are matched by position, so their order must follow the members of
// qor_datarecord_getters_t. The last two slots are null: this category supplies no getter for
// them. The functions themselves stand at the end of the file and are reached through kCat062.
const qor_datarecord_getters_t kGetters = {
    cat062_get_sacsic,   cat062_get_timeofday, cat062_get_msgtype,    cat062_get_tracknum,
    cat062_get_squawk,   cat062_get_callsign,  cat062_get_icaoaddr,   cat062_get_coordinate,
    cat062_get_flightlevel, nullptr,           nullptr,
};

// The six compound rows share this one pair of functions; what differs between those items is in
// the subfield tables of kCat062Compounds.
constexpr auto kCompoundSummary = compound_get_summary;
constexpr auto kCompoundDetail = compound_get_detail_html;

// A type is the category times 1000 plus the item number, so 62 and 130 give 62130. The size rule
// decides where the next item starts, and the views test for the same size again: a row with
// fixed<2> goes with is_item(item, type, 2) below. Change the two together, or the view goes
// blank. A null entry means that the item has no such function; two rows, 62010 and 62060, have an
// encoder.
const ItemDef kItems[] = {
//   type   name                                        size rule                  summary                         detail                        encode
    {62010, "Data Source Identifier",                   fixed<2>,                  sacsic_get_summary,             sacsic_get_detail_html,       sacsic_encode},
    {62015, "Service Identification",                   fixed<1>,                  service_id_get_summary,         nullptr,                      nullptr},
    {62040, "Track Number",                             fixed<2>,                  track_number_get_summary,       nullptr,                      nullptr},
    {62060, "Track Mode 3/A Code",                      fixed<2>,                  mode3a_get_summary,             mode3a_get_detail_html,       mode3a_encode},
    {62070, "Time of Track Information",                fixed<3>,                  time_of_day_get_summary,        time_of_day_get_detail_html,  nullptr},
    {62080, "Track Status",                             fx<4>,                     cat062_080_get_summary,         cat062_080_get_detail_html,   nullptr},
    {62100, "Calculated Track Position (Cartesian)",    fixed<6>,                  cartesian_position_get_summary, nullptr,                      nullptr},
    {62105, "Calculated Position in WGS84 Coordinates", fixed<8>,                  wgs84_get_summary,              wgs84_get_detail_html,        nullptr},
    {62120, "Track Mode 2 Code",                        fixed<2>,                  nullptr,                        nullptr,                      nullptr},
    {62130, "Calculated Track Geometric Altitude",      fixed<2>,                  cat062_130_get_summary,         cat062_130_get_detail_html,   nullptr},
    {62135, "Calculated Track Barometric Altitude",     fixed<2>,                  cat062_135_get_summary,         cat062_135_get_detail_html,   nullptr},
    {62136, "Measured Flight Level",                    fixed<2>,                  cat062_136_get_summary,         cat062_136_get_detail_html,   nullptr},
    {62185, "Calculated Track Velocity (Cartesian)",    fixed<4>,                  cartesian_velocity_get_summary, nullptr,                      nullptr},
    {62200, "Mode of Movement",                         fixed<1>,                  cat062_200_get_summary,         cat062_200_get_detail_html,   nullptr},
    {62210, "Calculated Acceleration (Cartesian)",      fixed<2>,                  cat062_210_get_summary,         cat062_210_get_detail_html,   nullptr},
    {62220, "Calculated Rate of Climb/Descent",         fixed<2>,                  cat062_220_get_summary,         cat062_220_get_detail_html,   nullptr},
    {62245, "Target Identification",                    fixed<7>,                  target_id_get_summary,          target_id_get_detail_html,    nullptr},
    {62290, "System Track Update Ages",                 compound<62290>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62295, "Track Data Age",                           compound<62295>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62340, "Measured Information",                     compound<62340>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62380, "Aircraft Derived Data",                    compound<62380>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62390, "Flight Plan Related Data",                 compound<62390>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62500, "Estimated Accuracies",                     compound<62500>,           kCompoundSummary,               kCompoundDetail,              nullptr},
    {62510, "Composed Track Number",                    cat062_510_get_size,       cat062_510_get_summary,         cat062_510_get_detail_html,   nullptr},
    {62998, "Reserved Expansion Field",                 explicit_length_get_size,  reserved_expansion_get_summary, nullptr,                      nullptr},
    {62999, "Reserved For Special Purpose Indicator",   explicit_length_get_size,  nullptr,                        nullptr,                      nullptr},
};

} // namespace

// Joins the rows, the subfield tables and the getters into the one object that describes this
// category. It holds pointers to them, not copies. std::size works on kCat062Compounds because its
// declaration in the header carries the array bound.
const CategoryDef kCat062 = {62,
                             kItems,
                             std::size(kItems),
                             kCat062Compounds,
                             std::size(kCat062Compounds),
                             &kGetters};

// Returns a string literal or the name held in the row, so the caller must not free the result.
const char *cat062_get_item_name(uint32_t item_type)
{
    // An unknown type gets a warning and a fixed text instead of null, which lets callers print
    // the result without a test.
    if (const char *name = row_name(kCat062, item_type))
        return name;
    log_message(QOR_LOG_WARNING, "Unknown dataitem name: %s.", qor_dataitem_type_to_str(item_type));
    return "Unknown CAT062 Dataitem";
}

namespace {

// I062/130, 136 and 220: 16-bit two's complement.
int32_t s16(const uint8_t *p) { return signed_field(be16(p), 16); }

// I062/135: 15-bit two's complement below the QNH bit.
int32_t baro_altitude(const uint8_t *p) { return signed_field(be16(p), 15); }

// Detail value cells hold at most 9 characters.
constexpr size_t kValueWidth = 9;

void header_row(Appender &out, const char *a, const char *b, const char *c)
{
    // The list of cells has no count and ends at kEnd, so kEnd must stay the last argument.
    out.put(html_table_row, true, a, b, c, kEnd);
}

void data_row(Appender &out, const char *a, const char *b, const char *c)
{
    out.put(html_table_row, false, a, b, c, kEnd);
}

// A table of three-cell rows under the header "Bit", "Item", "Value".
struct Row {
    // Bits are numbered from the most significant one: Bit[0] is 0x80 and Bit[3-5] is 0x1C. The
    // three members are bare pointers, so the texts must outlive the call of bit_table; callers
    // use literals, static tables and local cells.
    const char *bit;
    const char *name;
    const char *value;
};

// Writes header, rows and closing part through one Appender, so each piece continues where the
// last one ended within the same len. Callers have already cleared buf.
void bit_table(char *buf, size_t len, const Row *rows, size_t count)
{
    Appender out(buf, len);
    out.put(html_table_begin);
    header_row(out, "Bit", "Item", "Value");
    for (size_t i = 0; i < count; ++i)
        data_row(out, rows[i].bit, rows[i].name, rows[i].value);
    out.put(html_table_end);
}

} // namespace

// --- I062/080 Track Status ----------------------------------------------------

void cat062_080_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // Clearing first means that each early return leaves an empty text and not what the buffer
    // held before. The other views here start the same way.
    clear(buf, len);
    // The item has a variable length, so the test asks for at least one octet where the fixed
    // items ask for an exact size.
    if (!item.valid || !item.data || item.type != 62080 || item.size < 1)
        return;
    text_copy(buf, len, (item.data[0] & 0x80) ? "TRACK_STS:MONO" : "TRACK_STS:MULTI");
}

void cat062_080_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!item.valid || !item.data || item.type != 62080 || item.size < 1)
        return;
    // Three bits select the entry, so the eight texts cover each possible index. Example: 0x0C
    // masked with 0x1C and shifted by 2 gives 3, TRIANGULATION.
    static const char *const kSource[] = {"NO_SOURCE",     "GNSS",     "3D_RADAR", "TRIANGULATION",
                                          "COVERAGE", "SPEED_LOOKUP_TABLE", "DEFAULT",  "MULTILATERATION"};
    const uint8_t o = item.data[0];
    // Just the first octet is broken down. The FX row comes from the item size and not from bit
    // 0x01: it shows 1 when further octets belong to the item.
    const Row rows[] = {
        {"Bit[0]", "TRACK_TYPE", (o & 0x80) ? "MONO_SENSOR_TRACK" : "MULTI_SENSOR_TRACK"},
        {"Bit[1]", "SPI", (o & 0x40) ? "1" : "0"},
        {"Bit[2]", "MORE_RELIABLE_HEIGHT", (o & 0x20) ? "GEOMETRIC_ALTITUDE" : "BAROMETRIC_ALTITUDE"},
        {"Bit[3-5]", "ALTITUDE_SOURCE", kSource[(o & 0x1C) >> 2]},
        {"Bit[6]", "TENTATIVE", (o & 0x02) ? "1" : "0"},
        {"Bit[7]", "FX", item.size > 1 ? "1" : "0"},
    };
    bit_table(buf, len, rows, std::size(rows));
}

// --- levels, altitudes and rates ------------------------------------------------

void cat062_130_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The two octets are read after the check for type and size. One step is 6.25 ft: 06 40 is
    // 1600 and prints as LEVEL:10000.00.
    if (is_item(item, 62130, 2))
        text_printf(buf, len, "LEVEL:%.2f LSB:FT", s16(item.data) * 6.25);
}

void cat062_130_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!is_item(item, 62130, 2))
        return;
    const int raw = s16(item.data);
    // Nine characters just hold the highest level, 32767 * 6.25 = 204793.75. A value such as
    // -100000.00 needs ten and is over the limit of the cell.
    const Cell ft = cell_cut(kValueWidth, "%.2f", raw * 6.25);
    // 6.25 ft times 0.3048 is 1.905 m, so both rows come from the same raw value and no rounded
    // number is converted again.
    const Cell m = cell_cut(kValueWidth, "%.2f", raw * 1.905);
    const Row rows[] = {{"Bit[0-15]", "LEVEL LSB:FT", ft.s}, {"Bit[0-15]", "LEVEL LSB:M", m.s}};
    bit_table(buf, len, rows, std::size(rows));
}

void cat062_135_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The top bit does not change the number, it just adds the suffix: 80 28 prints ALTITUDE:1000
    // LSB:FT QNH and 00 28 the same without QNH.
    if (is_item(item, 62135, 2))
        text_printf(buf, len, "ALTITUDE:%d LSB:FT%s", baro_altitude(item.data) * 25,
                    (item.data[0] & 0x80) ? " QNH" : "");
}

void cat062_135_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!is_item(item, 62135, 2))
        return;
    const int32_t raw = baro_altitude(item.data);
    const Cell ft = cell_cut(kValueWidth, "%d", raw * 25);
    // One step of 25 ft is 7.62 m. Feet stay whole numbers, metres need the two decimals.
    const Cell m = cell_cut(kValueWidth, "%.2f", raw * 7.62);
    const Row rows[] = {{"Bit[0]", "QNH_CORRECTION", (item.data[0] & 0x80) ? "1" : "0"},
                        {"Bit[1-15]", "ALTITUDE LSB:FT", ft.s},
                        {"Bit[1-15]", "ALTITUDE LSB:M", m.s}};
    bit_table(buf, len, rows, std::size(rows));
}

void cat062_136_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Steps of 25 ft, a quarter flight level: 05 78 is 1400 and prints 35000, which is flight
    // level 350.
    if (is_item(item, 62136, 2))
        text_printf(buf, len, "LEVEL:%d LSB:FT", s16(item.data) * 25);
}

void cat062_136_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!is_item(item, 62136, 2))
        return;
    // Unlike I062/135 there is no flag in the top bit here, so all 16 bits belong to the value.
    const int raw = s16(item.data);
    const Cell ft = cell_cut(kValueWidth, "%d", raw * 25);
    const Cell m = cell_cut(kValueWidth, "%.2f", raw * 7.62);
    const Row rows[] = {{"Bit[0-15]", "LEVEL LSB:FT", ft.s}, {"Bit[0-15]", "LEVEL LSB:M", m.s}};
    bit_table(buf, len, rows, std::size(rows));
}

void cat062_210_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The cast to int8_t has to come before the multiplication, since a plain uint8_t would lose
    // the sign. Example: FC is -4 and gives -1.00, where 252 would give 63.00. The range is -32.00
    // to 31.75.
    if (is_item(item, 62210, 2))
        text_printf(buf, len, "AX:%.2f AY:%.2f LSB:M/S2", static_cast<int8_t>(item.data[0]) * 0.25,
                    static_cast<int8_t>(item.data[1]) * 0.25);
}

void cat062_210_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!is_item(item, 62210, 2))
        return;
    const Cell ax = cell_cut(kValueWidth, "%.2f", static_cast<int8_t>(item.data[0]) * 0.25);
    const Cell ay = cell_cut(kValueWidth, "%.2f", static_cast<int8_t>(item.data[1]) * 0.25);
    const Row rows[] = {{"Octect[0]", "ACCERATION_X LSB:M/S^2", ax.s},
                        {"Octect[1]", "ACCERATION_Y LSB:M/S^2", ay.s}};
    bit_table(buf, len, rows, std::size(rows));
}

void cat062_220_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // A negative rate is a descent: FF 60 is -160 and prints VH:-1000.00.
    if (is_item(item, 62220, 2))
        text_printf(buf, len, "VH:%.2f LSB:FT/MIN", s16(item.data) * 6.25);
}

void cat062_220_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!is_item(item, 62220, 2))
        return;
    const int raw = s16(item.data);
    const Cell ft = cell_cut(kValueWidth, "%.2f", raw * 6.25);
    // Three decimals show the step of 1.905 m exactly; the feet column needs two for 6.25.
    const Cell m = cell_cut(kValueWidth, "%.3f", raw * 1.905);
    const Row rows[] = {{"Bit[0-15]", "CLIMB_DESCENT_RATE LSB:FT/MIN", ft.s},
                        {"Bit[0-15]", "CLIMB_DESCENT_RATE LSB:M/MIN", m.s}};
    bit_table(buf, len, rows, std::size(rows));
}

// --- I062/200 Mode of Movement ------------------------------------------------------

qor_cat062_mode_of_movement_t cat062_200_decode(qor_dataitem_t item)
{
    // All zero, which is also the code for constant course, constant speed and level. Callers must
    // therefore look at valid before they use the codes.
    qor_cat062_mode_of_movement_t v = {};
    if (!is_item(item, 62200, 1))
        return v;
    v.valid = true;
    // Three two-bit codes from the top down; the lowest two bits are ignored. Example: 0x64 gives
    // TRANS 1, LONG 2 and VERT 1, printed as T:RIGHT L:DEACCE V:CLIMB.
    v.TRANS = (item.data[0] & 0xC0) >> 6;
    v.LONG = (item.data[0] & 0x30) >> 4;
    v.VERT = (item.data[0] & 0x0C) >> 2;
    return v;
}

void cat062_200_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_cat062_mode_of_movement_t v = cat062_200_decode(item);
    if (!v.valid)
        return;
    // The codes are two bits wide, so four texts cover each index. The second and third table
    // carry a leading space because the format string has no separator.
    static const char *const kTrans[] = {"T:CONSTANT", "T:RIGHT", "T:LEFT", "T:UND"};
    static const char *const kLong[] = {" L:CONSTANT", " L:ACCE", " L:DEACCE", " L:UND"};
    static const char *const kVert[] = {" V:LEVEL", " V:CLIMB", " V:DESCENT", " V:UND"};
    text_printf(buf, len, "%s%s%s", kTrans[v.TRANS], kLong[v.LONG], kVert[v.VERT]);
}

void cat062_200_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_cat062_mode_of_movement_t v = cat062_200_decode(item);
    if (!v.valid)
        return;
    static const char *const kTrans[] = {"CONSTANT_COURSE", "RIGHT_TURN", "LEFT_TURN", "UNDETERMINED"};
    static const char *const kLong[] = {"CONSTANT_GROUNDSPEED", "INCREASING_GROUNDSPEED",
                                        "DECREASING_GROUNDSPEED", "UNDETERMINED"};
    static const char *const kVert[] = {"LEVEL", "CLIMB", "DESCENT", "UNDETERMINED"};
    const Row rows[] = {{"Bit[0-1]", "TRANSVERSAL_ACCELERATION", kTrans[v.TRANS]},
                        {"Bit[2-3]", "LONGITUDINAL_ACCELERATION", kLong[v.LONG]},
                        {"Bit[4-5]", "VERTICAL_RATE", kVert[v.VERT]}};
    bit_table(buf, len, rows, std::size(rows));
}

// --- I062/510 Composed Track Number -------------------------------------------------------

size_t cat062_510_get_size(const uint8_t *data, size_t len)
{
    // Zero is the failure result: fewer than three octets cannot hold even one part.
    if (!data || len < 3)
        return 0;
    // data[size - 1] is the last octet of the newest part, and its low bit says whether another
    // part follows.
    size_t size = 3;
    // A chain that announces a part beyond the buffer cannot be located.
    while (data[size - 1] & 0x01) {
        // size never exceeds len here, so the subtraction cannot wrap. Example with len 6: an odd
        // third octet leads to size 6; if the sixth is odd as well, nothing remains and the result
        // is 0.
        if (len - size < 3)
            return 0;
        size += 3;
    }
    return size;
}

qor_cat062_composed_track_number_t cat062_510_decode(qor_dataitem_t item)
{
    qor_cat062_composed_track_number_t v = {};
    // Zero is a multiple of 3 too, so the empty item needs its own test.
    if (!item.valid || !item.data || item.type != 62510 || item.size == 0 || item.size % 3 != 0)
        return v;
    const size_t count = item.size / 3;
    // The arrays hold 16 parts. A longer chain is refused as a whole rather than shortened,
    // although cat062_510_get_size still measures it, so that the items after it are found.
    if (count > QOR_CAT062_MAX_TRACK_PARTS)
        return v;
    v.valid = true;
    v.count = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *p = item.data + 3 * i;
        v.unit[i] = p[0];
        // The low bit of the third octet is the chain flag and is shifted out, which leaves a
        // 15-bit number. Example: 02 03 gives 256 + 1 = 257.
        v.track[i] = static_cast<uint32_t>(p[1]) << 7 | p[2] >> 1;
    }
    return v;
}

void cat062_510_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_cat062_composed_track_number_t v = cat062_510_decode(item);
    if (v.valid)
        text_printf(buf, len, "NUM_TRACKS:%u", v.count);
}

void cat062_510_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_cat062_composed_track_number_t v = cat062_510_decode(item);
    if (!v.valid)
        return;
    // The table is built by hand because it has its own header texts and one row per part, with
    // cell texts made in the loop.
    Appender out(buf, len);
    out.put(html_table_begin);
    header_row(out, "Octets", "Unit ID", "Track Number");
    for (uint32_t i = 0; i < v.count; ++i) {
        char octets[32], unit[32], track[16];
        // Positions count from the start of the item: the second part, i = 1, is Octet[3-5].
        text_printf(octets, sizeof octets, "Octet[%u-%u]", 3 * i, 3 * i + 2);
        text_printf(unit, sizeof unit, "0x%.2X - %u", v.unit[i], v.unit[i]);
        text_printf(track, sizeof track, "%u", v.track[i]);
        data_row(out, octets, unit, track);
    }
    out.put(html_table_end);
}

// --- record getters -------------------------------------------------------------------------

qor_sacsic_t cat062_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 62010); }

// Finding the item and decoding it is left to the shared record helper; this category contributes
// just the item type.
qor_timeofday_t cat062_get_timeofday(qor_datarecord_t record) { return record_timeofday(record, 62070); }

qor_msgtype_t cat062_get_msgtype(qor_datarecord_t record)
{
    // No item is read for the type: a valid record yields 4 whatever it contains, an invalid one
    // yields false and 0.
    qor_msgtype_t v = {false, 0};
    if (record.valid)
        v = {true, 4};
    return v;
}

// Uses the plain track number, not the composed one of I062/510.
qor_tracknum_t cat062_get_tracknum(qor_datarecord_t record) { return record_tracknum(record, 62040); }

qor_squawk_t cat062_get_squawk(qor_datarecord_t record) { return record_squawk(record, 62060); }

qor_callsign_t cat062_get_callsign(qor_datarecord_t record)
{
    qor_callsign_t v = {};
    if (!record.valid)
        return v;
    // The text comes from the ID subfield of I062/380; I062/245 is not consulted. The search
    // result goes straight into the decoder, which checks valid and type itself, so testing adr is
    // enough.
    const qor_cat062_aircraft_derived_data_t adr = cat062_380_decode(record_find_item(record, 62380));
    if (adr.valid && adr.id_present) {
        v.valid = true;
        // The loop below copies by the size of v.text, terminator included; with unequal sizes it
        // could read past the end of adr.id.
        static_assert(sizeof v.text == sizeof adr.id, "eight characters and a NUL");
        for (size_t i = 0; i < sizeof v.text; ++i)
            v.text[i] = adr.id[i];
    }
    return v;
}

qor_icaoaddr_t cat062_get_icaoaddr(qor_datarecord_t record)
{
    // An address has 24 bits, so the all-ones start value cannot be mistaken for a decoded one.
    qor_icaoaddr_t v = {false, 0xFFFFFFFF};
    if (!record.valid)
        return v;
    const qor_cat062_aircraft_derived_data_t adr = cat062_380_decode(record_find_item(record, 62380));
    // First octet highest: 40 62 1A becomes 0x40621A.
    if (adr.valid && adr.adr_present)
        v = {true, static_cast<uint32_t>(adr.adr[0]) << 16 | adr.adr[1] << 8 | adr.adr[2]};
    return v;
}

qor_coordinate_t cat062_get_coordinate(qor_datarecord_t record)
{
    qor_coordinate_t v = {false, 0.0, 0.0};
    if (!record.valid)
        return v;
    const qor_dataitem_wgs84_t w = wgs84_decode(record_find_item(record, 62105));
    // Longitude goes first. Both members are floating-point numbers, so a swap would compile
    // without complaint.
    if (w.valid)
        v = {true, w.longitude, w.latitude};
    return v;
}

qor_flightlevel_t cat062_get_flightlevel(qor_datarecord_t record)
{
    qor_flightlevel_t v = {false, 0.0};
    if (!record.valid)
        return v;
    // Quarter flight levels: the measured level first, else the calculated
    // barometric altitude (its QNH bit is not part of the value).
    const qor_dataitem_t measured = record_find_item(record, 62136);
    // The test is for presence, not for a value: a measured level of 0 is returned and does not
    // lead to the fallback. The result is in feet, so 1400 gives 35000.0.
    if (is_item(measured, 62136, 2))
        return {true, s16(measured.data) * 25.0};
    const qor_dataitem_t baro = record_find_item(record, 62135);
    if (is_item(baro, 62135, 2))
        return {true, baro_altitude(baro.data) * 25.0};
    // Neither item was usable, so valid stays false and the 0.0 means nothing.
    return v;
}
