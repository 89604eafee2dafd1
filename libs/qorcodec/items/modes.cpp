// Mode S MB data and the Comm-B registers BDS 1,0 to 6,0.
#include "modes.h"

#include <cstring>

#include "log.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// The guard in front of the bit readers: bits() reads seven octets without a length of its own, so
// each register decoder passes through here first. The code compared is the one stored in type,
// not an octet of the data.
bool is_register(const qor_dataitem_t &reg, uint32_t code)
{
    return reg.valid && reg.data && reg.size == 7 && reg.type == code;
}

// MB bits first..first+count-1 (bit 1 the top bit of MB octet 1).
uint32_t bits(const uint8_t *mb, unsigned first, unsigned count)
{
    // The seven octets become one 56-bit number with MB bit 1 on top, so a field may straddle
    // octets.
    uint64_t all = 0;
    for (int i = 0; i < 7; ++i)
        all = (all << 8) | mb[i];
    // The shift drops the bits behind the field and the mask those before it. For bits(mb, 17, 7)
    // the last bit is 23, so the shift is 33 and the mask 0x7F. first must be at least 1 and the
    // last bit at most 56, or the shift wraps; the result holds at most 32 bits.
    return static_cast<uint32_t>((all >> (56 - (first + count - 1))) & ((uint64_t(1) << count) - 1));
}

bool bit(const uint8_t *mb, unsigned n) { return bits(mb, n, 1) != 0; }

// One "Item", "Status", "Value" row: the value only when its status is set.
void status_row(Appender &a, const char *item, bool status, const char *value)
{
    a.put(html_table_row, false, item, status ? "valid" : "invalid", status ? value : "--", kEnd);
}

} // namespace

// --- register helpers ----------------------------------------------------------------

qor_dataitem_t bds_register_make(const uint8_t *data, size_t remaining, uint32_t code)
{
    // The register points into the caller's octets and copies nothing, so those must outlive it.
    // Size is 7 even when the data is null or too short; only valid tells whether it may be read.
    qor_dataitem_t reg = {data, 7, code, data != nullptr && remaining >= 7};
    return reg;
}

const char *bds_get_name(uint32_t code)
{
    // The answers are literals and never null, so they can go straight into a table cell and stay
    // good across calls.
    switch (code) {
    case 0x10: return "Data Link Capability Report";
    case 0x17: return "Common Usage GICB Capability Report";
    case 0x20: return "Aircraft Identification";
    case 0x30: return "TCAS/ACAS Active Resolution Advisory";
    case 0x40: return "Selected Vertical Intention";
    case 0x50: return "Track and Turn Report";
    case 0x60: return "Heading and Speed Report";
    case 0xE1: return "Reserved for Mode S BITE";
    default: return "UNKNOWN NAME";
    }
}

const char *bds_to_str(uint32_t code)
{
    // One static buffer serves each call, so the text must be used or copied before the next call,
    // and threads share it. Only the low eight bits of the code show: 0x17 reads "BDS 1,7".
    static char text[10];
    text_printf(text, sizeof text, "BDS %X,%X", (code >> 4) & 0x0F, code & 0x0F);
    return text;
}

const char *bds_code_to_str(uint32_t code)
{
    // A buffer apart from that of bds_to_str, so a text from each can be held at the same time.
    // Two results of this function cannot.
    static char text[10];
    text_printf(text, sizeof text, "%X,%X", (code >> 4) & 0x0F, code & 0x0F);
    return text;
}

bds_detail_fn_t bds_get_detail_fn(uint32_t code)
{
    switch (code) {
    case 0x10: return bds10_get_detail_html;
    case 0x20: return bds20_get_detail_html;
    case 0x30: return bds30_get_detail_html;
    case 0x40: return bds40_get_detail_html;
    case 0x50: return bds50_get_detail_html;
    case 0x60: return bds60_get_detail_html;
    // 0x17 and 0xE1 have a name in bds_get_name but no detail view, so they end here too and log a
    // warning.
    default:
        log_message(QOR_LOG_WARNING, "Unsupported BDS %s", bds_code_to_str(code));
        return nullptr;
    }
}

void bds_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    // Cleared here because a register that is invalid or has no view never reaches a function that
    // writes to buf.
    if (buf && len > 0)
        buf[0] = '\0';
    if (!reg.valid)
        return;
    if (bds_detail_fn_t fn = bds_get_detail_fn(reg.type))
        fn(buf, len, reg);
}

// --- the MB data item ----------------------------------------------------------------

qor_dataitem_modes_mb_data_t modes_mb_data_decode(qor_dataitem_t item)
{
    qor_dataitem_modes_mb_data_t v;
    memset(&v, 0, sizeof v);
    // The shortest item is the count octet plus one register of eight octets. A count of 0 is
    // therefore not valid, and the value comes back zeroed.
    if (!item.valid || !item.data || item.size < 9)
        return v;
    size_t rep = item.data[0];
    // count never exceeds what registers[] holds, so a caller walking it
    // cannot run past the array.
    v.count = rep < QOR_MAX_BDS_REGISTERS ? rep : QOR_MAX_BDS_REGISTERS;
    // The length must match the count exactly: 2 registers need 17 octets. On a mismatch count is
    // already set while the registers are still zero, so callers test valid before walking them.
    if (item.size != rep * 8 + 1)
        return v;
    for (size_t i = 0; i < v.count; ++i) {
        // Each entry is seven octets of MB data followed by one octet with the BDS code. The
        // second entry starts at octet 9 of the item and has its code at octet 16, counted from 0.
        const uint8_t *entry = item.data + 1 + i * 8;
        // The exact length check above is what makes the fixed 7 and the read of entry[7] hold.
        v.registers[i] = bds_register_make(entry, 7, entry[7]);
    }
    // More registers than the value holds: not valid, rather than a list
    // silently shortened.
    v.valid = rep <= QOR_MAX_BDS_REGISTERS;
    return v;
}

void modes_mb_data_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_modes_mb_data_t v = modes_mb_data_decode(item);
    if (!v.valid)
        return;
    a.printf("BDS:");
    // The space goes before each register but the first: 0x40 and 0x50 give "BDS:4,0 5,0". One
    // code is formatted per call, as bds_code_to_str reuses its buffer.
    for (size_t i = 0; i < v.count; ++i)
        a.printf(i ? " %s" : "%s", bds_code_to_str(v.registers[i].type));
}

void modes_mb_data_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_modes_mb_data_t v = modes_mb_data_decode(item);
    if (!v.valid)
        return;
    a.put(html_heading, "%s", "BDS List");
    a.put(html_table_begin);
    a.put(html_table_row, true, "BDS", "Name", kEnd);
    for (size_t i = 0; i < v.count; ++i)
        a.put(html_table_row, false, bds_to_str(v.registers[i].type), bds_get_name(v.registers[i].type), kEnd);
    a.put(html_table_end);
    // A second pass, so that the list of registers stands complete before the section of the first
    // one.
    for (size_t i = 0; i < v.count; ++i) {
        const qor_dataitem_t &reg = v.registers[i];
        a.put(html_heading, "%s - %s", bds_to_str(reg.type), bds_get_name(reg.type));
        // The raw bits are shown before the decoded view, so a register without a view still has
        // its heading and its octets on the page.
        a.put(html_bin_table, reg.data, reg.size);
        a.put(html_paragraph, "%s", "");
        a.put(bds_get_detail_html, reg);
    }
}

// --- BDS 1,0 data link capability report ----------------------------------------------------

void bds10_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    if (!is_register(reg, 0x10))
        return;
    const uint8_t *mb = reg.data;
    static const char *const versions[5] = {
        "NOT AVALIABLE", "ICAO(ANNEX10 1996)", "ICAO(ANNEX10 1998)", "ICAO(ANNEX10 2002)",
        "ICAO(ANNEX10 2007, DOC9871 ED1) RTCA(DO-181D) EUROCAE(ED-73C)"};
    static const char *const uelm[8] = {"NO UELM CAPABILITY",           "16 UELM SEGMENTS IN 1 SEC)",
                                        "16 UELM SEGMENTS IN 500 MSEC", "16 UELM SEGMENTS IN 250 MSEC",
                                        "16 UELM SEGMENTS IN 125 MSEC", "16 UELM SEGMENTS IN 60 MSEC",
                                        "16 UELM SEGMENTS IN 30 MSEC",  "UNASSIGNED"};
    static const char *const delm[7] = {"NO DELM CAPABILITY",           "4 DELM SEGMENTS IN 1 SEC)",
                                        "8 DELM SEGMENTS IN 1 SEC",     "16 DELM SEGMENTS IN 1 SEC",
                                        "16 DELM SEGMENTS IN 500 MSEC", "16 DELM SEGMENTS IN 250 MSEC",
                                        "16 DELM SEGMENTS IN 125 MSEC"};
    // up has three bits and eight texts, so it can index its table directly. version (0 to 127)
    // and down (0 to 15) can exceed theirs and are compared with the table length where they are
    // used; a new text means changing that limit too.
    uint32_t version = bits(mb, 17, 7), up = bits(mb, 26, 3), down = bits(mb, 29, 4);
    auto row = [&a](const char *item, const char *value) {
        // The Cell temporaries live until put returns, which is what keeps the two .s pointers
        // good during the call.
        a.put(html_table_row, false, cell_cut(63, "%s", item).s, cell_cut(255, "%s", value).s, kEnd);
    };
    auto flag = [&](const char *item, unsigned n) { row(item, bit(mb, n) ? "1" : "0"); };
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Value", kEnd);
    flag("Continuation Flag", 9);
    flag("TCAS Interface Operational", 16);
    row("Mode-S Subnetwork Version Number", version < 5 ? versions[version] : "UNASSIGNED");
    row("Transponder Enhanced Protocol Indicator", bit(mb, 24) ? "LEVEL 5" : "LEVEL 2-4");
    flag("Mode-S Specific Services Capability", 25);
    row("Uplink ELM Average Throughput Capability", uelm[up]);
    row("Downlink ELM Throughput Capability", down < 7 ? delm[down] : "UNASSIGNED");
    flag("Aircraft Identification Capability", 33);
    flag("Squitter Capability Subfield (SCS)", 34);
    flag("Surveillance Identifier Code (SIC)", 35);
    flag("Common Usage GICB Capability Report", 36);
    a.put(html_table_end);
}

// --- BDS 2,0 aircraft identification ----------------------------------------------------------

qor_callsign_t bds20_decode(qor_dataitem_t reg)
{
    qor_callsign_t v = {false, {0}};
    // The code has to appear twice: in the type, taken from the entry's last octet, and in the
    // first MB octet. A register where the two differ gives no callsign.
    if (!is_register(reg, 0x20) || reg.data[0] != 0x20)
        return v;
    // Behind the code octet six octets remain, 48 bits for eight characters of six bits. The
    // callsign's valid flag is the decoder's from here on.
    return decode_icao6_callsign(reg.data + 1);
}

void bds20_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    qor_callsign_t v = bds20_decode(reg);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Value", kEnd);
    // No labels, so the rows have two cells and fit the "Item", "Value" heading.
    character_rows(a, v.text, nullptr);
    a.put(html_table_end);
}

// --- BDS 3,0 ACAS active resolution advisory -------------------------------------------------------

qor_bds30_t bds30_decode(qor_dataitem_t reg)
{
    qor_bds30_t v;
    memset(&v, 0, sizeof v);
    if (!is_register(reg, 0x30))
        return v;
    const uint8_t *mb = reg.data;
    v.valid = true;
    // Bits 9 to 22 collapse into one flag, and bits 23 to 26 likewise below: one set bit is enough
    // for active, and which bit it was is not kept.
    v.ara_active = bits(mb, 9, 14) != 0;
    v.rac_active = bits(mb, 23, 4) != 0;
    v.rat = bit(mb, 27);
    v.mte = bit(mb, 28);
    uint32_t tti = bits(mb, 29, 2);
    // Of the four values of the two-bit field only 1 and 2 are kept; 3 becomes 0 and is shown as
    // "UNKNOWN".
    v.tti = tti == 1 || tti == 2 ? tti : 0;
    // Bits 31 to 54 are read as an address for type 1 only; otherwise threat_address keeps its
    // zeros. The address starts at the seventh bit of the fourth octet, so its octets are gathered
    // with bits() and not copied.
    if (v.tti == 1) {
        v.threat_address[0] = static_cast<uint8_t>(bits(mb, 31, 8));
        v.threat_address[1] = static_cast<uint8_t>(bits(mb, 39, 8));
        v.threat_address[2] = static_cast<uint8_t>(bits(mb, 47, 8));
    }
    return v;
}

void bds30_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    qor_bds30_t v = bds30_decode(reg);
    if (!v.valid)
        return;
    auto row = [&a](const char *item, const char *value) {
        // Values are cut at nine characters, so "NON MODE-S" reads "NON MODE-". The item texts fit
        // within their 49.
        a.put(html_table_row, false, cell_cut(49, "%s", item).s, cell_cut(9, "%s", value).s, kEnd);
    };
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Value", kEnd);
    row("Active Resolution Advisories (ARA)", v.ara_active ? "TRUE" : "FALSE");
    row("Resolution Advisory Complements (RAC)", v.rac_active ? "TRUE" : "FALSE");
    row("Resolution Advisory Terminated Indicator (RAT)", v.rat ? "TRUE" : "FALSE");
    row("Multiple Threat Encounter (MTE)", v.mte ? "TRUE" : "FALSE");
    row("Threat Type Indicator (TTI)", v.tti == 1 ? "MODE-S" : v.tti == 2 ? "NON MODE-S" : "UNKNOWN");
    // The address row exists only for a Mode S threat, so the table has five or six rows below its
    // heading.
    if (v.tti == 1) {
        char address[8];
        text_printf(address, sizeof address, "%.2X%.2X%.2X", v.threat_address[0], v.threat_address[1],
                    v.threat_address[2]);
        row("Threat Mode-S Address", address);
    }
    a.put(html_table_end);
}

// --- BDS 4,0 selected vertical intention --------------------------------------------------------------

qor_bds40_t bds40_decode(qor_dataitem_t reg)
{
    qor_bds40_t v;
    memset(&v, 0, sizeof v);
    if (!is_register(reg, 0x40))
        return v;
    const uint8_t *mb = reg.data;
    v.valid = true;
    v.mcp_status = bit(mb, 1);
    // One step is 16 feet: a raw 1000 is 16000. The value is filled in even when its status bit is
    // 0, here and in the later registers, so a direct caller must look at the status as status_row
    // does.
    v.mcp_altitude = bits(mb, 2, 12) * 16;
    v.fms_status = bit(mb, 14);
    v.fms_altitude = bits(mb, 15, 12) * 16;
    v.baro_status = bit(mb, 27);
    // Tenths of a millibar above 800: a raw 2132 gives 1013.2. The largest, 4095, gives 1209.5,
    // and "1209.5 MB" just fits the nine characters of its cell.
    v.baro_setting = bits(mb, 28, 12) * 0.1 + 800.0;
    // One status bit governs the three mode flags that follow, which is why their rows in the
    // detail view share it.
    v.mode_status = bit(mb, 48);
    v.vnav = bit(mb, 49);
    v.alt_hold = bit(mb, 50);
    v.approach = bit(mb, 51);
    v.source_status = bit(mb, 54);
    v.source = bits(mb, 55, 2);
    return v;
}

void bds40_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    qor_bds40_t v = bds40_decode(reg);
    if (!v.valid)
        return;
    static const char *const sources[4] = {"Unknown", "Aircraft Altitude", "FCU/MCP Selected Altitude",
                                           "FMS Selected Altitude"};
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Status", "Value", kEnd);
    status_row(a, "MCP/FCU Selected Altitude", v.mcp_status, cell_cut(9, "%u FT", v.mcp_altitude).s);
    status_row(a, "FMS Selected Altitude", v.fms_status, cell_cut(9, "%u FT", v.fms_altitude).s);
    status_row(a, "Barometric Pressure Setting", v.baro_status, cell_cut(9, "%.1f MB", v.baro_setting).s);
    status_row(a, "Vnav Mode", v.mode_status, v.vnav ? "1" : "0");
    status_row(a, "Alt Hold Mode", v.mode_status, v.alt_hold ? "1" : "0");
    status_row(a, "Approach Mode", v.mode_status, v.approach ? "1" : "0");
    // The mask keeps the index within the four texts whatever a change to the decoder might put in
    // source.
    status_row(a, "Target Altitude Source", v.source_status, sources[v.source & 3]);
    a.put(html_table_end);
}

// --- BDS 5,0 track and turn report -------------------------------------------------------------------

qor_bds50_t bds50_decode(qor_dataitem_t reg)
{
    qor_bds50_t v;
    memset(&v, 0, sizeof v);
    if (!is_register(reg, 0x50))
        return v;
    const uint8_t *mb = reg.data;
    v.valid = true;
    v.roll_status = bit(mb, 1);
    // The sign is reported by itself, but it is also the top bit of the two's complement field
    // read next, which therefore starts at bit 2 and not at bit 3.
    v.roll_sign = bit(mb, 2);
    // 512 steps make 90 degrees to either side. A raw 896 is 896 - 1024 = -128, which gives -22.5
    // degrees.
    v.roll = signed_field(bits(mb, 2, 10), 10) * 45.0 / 256.0;
    v.track_status = bit(mb, 12);
    v.track_sign = bit(mb, 13);
    // The signed field covers -180 to just under 180 degrees, and the negative half is then moved
    // up to give 0 to 360. A raw 1536 is -512, that is -90 degrees, and reads 270.
    v.true_track = signed_field(bits(mb, 13, 11), 11) * 90.0 / 512.0;
    if (v.true_track < 0)
        v.true_track += 360.0;
    v.gs_status = bit(mb, 24);
    v.ground_speed = bits(mb, 25, 10) * 2.0;
    v.rate_status = bit(mb, 35);
    // One step is 1/32 degree per second: a raw 1008 is -16 and gives -0.5.
    v.track_rate = signed_field(bits(mb, 36, 10), 10) * 8.0 / 256.0;
    v.tas_status = bit(mb, 46);
    // Two knots a step like the ground speed, but kept as a whole number, so the detail view
    // prints it with %u and the ground speed with %.2f.
    v.true_airspeed = bits(mb, 47, 10) * 2;
    return v;
}

void bds50_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    qor_bds50_t v = bds50_decode(reg);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Status", "Value", kEnd);
    status_row(a, "Roll Angle", v.roll_status, cell_cut(19, "%.2f DEG", v.roll).s);
    status_row(a, "True Track Angle", v.track_status, cell_cut(19, "%.2f DEG", v.true_track).s);
    status_row(a, "Ground Speed", v.gs_status, cell_cut(19, "%.2f KNOT", v.ground_speed).s);
    status_row(a, "Track Angle Rate", v.rate_status, cell_cut(19, "%.2f DEG/SEC", v.track_rate).s);
    status_row(a, "True Airspeed", v.tas_status, cell_cut(19, "%u KNOTS", v.true_airspeed).s);
    a.put(html_table_end);
}

// --- BDS 6,0 heading and speed report -----------------------------------------------------------------

qor_bds60_t bds60_decode(qor_dataitem_t reg)
{
    qor_bds60_t v;
    memset(&v, 0, sizeof v);
    if (!is_register(reg, 0x60))
        return v;
    const uint8_t *mb = reg.data;
    v.valid = true;
    v.heading_status = bit(mb, 1);
    v.heading_sign = bit(mb, 2);
    // Same scale and wrap as the true track of BDS 5,0, but the field starts at bit 2, as no roll
    // precedes it. A raw 1024 is -180 degrees and reads 180.
    v.magnetic_heading = signed_field(bits(mb, 2, 11), 11) * 90.0 / 512.0;
    if (v.magnetic_heading < 0)
        v.magnetic_heading += 360.0;
    v.ias_status = bit(mb, 13);
    // One knot a step, so the raw number is the speed, 0 to 1023.
    v.ias = bits(mb, 14, 10);
    v.mach_status = bit(mb, 24);
    // One step is Mach 0.004: a raw 200 gives 0.8.
    v.mach = bits(mb, 25, 10) * 2.048 / 512.0;
    v.baro_rate_status = bit(mb, 35);
    // 32 feet per minute a step, in two's complement: a raw 1000 is -24 and gives -768. The
    // inertial velocity below uses the same width and scale.
    v.baro_rate = signed_field(bits(mb, 36, 10), 10) * 32.0;
    v.ivv_status = bit(mb, 46);
    v.inertial_vv = signed_field(bits(mb, 47, 10), 10) * 32.0;
    return v;
}

void bds60_get_detail_html(char *buf, size_t len, qor_dataitem_t reg)
{
    Appender a(buf, len);
    qor_bds60_t v = bds60_decode(reg);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Status", "Value", kEnd);
    status_row(a, "Magnetic Heading", v.heading_status, cell_cut(19, "%.2f DEG", v.magnetic_heading).s);
    // "%.d" prints no digit for 0: an IAS of 0 reads " KNOT".
    status_row(a, "Indicated Airspeed", v.ias_status, cell_cut(19, "%.d KNOT", static_cast<int>(v.ias)).s);
    status_row(a, "Mach", v.mach_status, cell_cut(19, "%.2f MACH", v.mach).s);
    // The longest value, "-16384.00 FEET/MIN", has 18 characters, so the limit of 19 cuts nothing.
    // A longer unit text would need a wider cell.
    status_row(a, "Barometric Altitude Rate", v.baro_rate_status, cell_cut(19, "%.2f FEET/MIN", v.baro_rate).s);
    status_row(a, "Intertial Vertical Velocity", v.ivv_status, cell_cut(19, "%.2f FEET/MIN", v.inertial_vv).s);
    a.put(html_table_end);
}
