// Differential test of the radar categories against an independent decoder:
// Debian's tshark ASTERIX dissector. For the real CAT034/CAT048 capture and
// for blocks written with seeded random values, every value both decoders
// give must agree within the item's LSB.
#include "cat001.h"
#include "cat034.h"
#include "cat048.h"
#include "modes.h"
#include "shared_items.h"
#include "text.h"
#include "pcap_tshark.h"
#include "tst_radar_util.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

using namespace radar_test;

namespace {

// One ASTERIX record as tshark decodes it: its category and its items.
struct TsharkRecord {
    // The ASTERIX category number, e.g. 48; compare_payload checks it against our record's
    // category before comparing items.
    int category;
    // Keyed by names such as "asterix.048_010", as key() builds them, plus "asterix.fspec", which
    // is not an item.
    QJsonObject items;
};

// Evens out tshark's JSON, where something that occurs once is a plain object and something
// repeated is an array. A missing value is neither, so it gives an empty list.
std::vector<QJsonObject> as_list(const QJsonValue &value)
{
    std::vector<QJsonObject> out;
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            out.push_back(v.toObject());
    } else if (value.isObject()) {
        out.push_back(value.toObject());
    }
    return out;
}

// The records of every packet, in order.
std::vector<std::vector<TsharkRecord>> tshark_records(const QString &pcap)
{
    // A packet may hold several blocks and a block several messages under one name. A QJsonObject
    // keeps one value per key, so --no-duplicate-keys is needed to get them as an array; without
    // it, repeats would be lost.
    const std::string json =
        pcap_test::tshark_output(pcap.toStdString(), "-T json --no-duplicate-keys -J asterix");
    const QJsonArray packets = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
    std::vector<std::vector<TsharkRecord>> out;
    for (const QJsonValue &packet : packets) {
        std::vector<TsharkRecord> records;
        const QJsonValue asterix = packet.toObject()["_source"].toObject()["layers"].toObject()["asterix"];
        for (const QJsonObject &block : as_list(asterix)) {
            // tshark writes numbers as JSON strings, so the text has to be parsed; toInt() on the
            // JSON value itself would give 0.
            const int category = block["asterix.category"].toString().toInt();
            for (const QJsonObject &message : as_list(block["asterix.message"]))
                records.push_back({category, message});
        }
        // Pushed even when the packet has no ASTERIX layer, so that index i here stays packet i.
        // Both tests pair the payloads with this list by index.
        out.push_back(records);
    }
    return out;
}

// Types are category * 1000 + item number, and both halves are padded to three digits: 48010 gives
// "asterix.048_010", 1020 gives "asterix.001_020".
QString key(uint32_t type) { return QString("asterix.%1_%2").arg(type / 1000, 3, 10, QChar('0')).arg(type % 1000, 3, 10, QChar('0')); }

// A field of an item as a number; SAC, SIC and addresses come in hexadecimal.
double num(const QJsonObject &item, const QString &field)
{
    // A missing field reads as an empty string, which fails to parse. A wrong or absent field name
    // is therefore reported as a failure instead of passing as 0.
    const QString text = item[field].toString();
    bool ok = false;
    const double v = text.startsWith("0x") ? double(text.toULongLong(&ok, 16)) : text.toDouble(&ok);
    // EXPECT rather than ASSERT, because the fatal form needs a function returning void. After a
    // failure the caller goes on with the value 0.
    EXPECT_TRUE(ok) << field.toStdString() << " = '" << text.toStdString() << "'";
    return v;
}

// A subfield of a compound item, or of the repetitive MB data.
QJsonObject sub(const QJsonObject &item, const QString &name) { return item[name].toObject(); }

double tod_seconds(const qor_dataitem_t &item)
{
    // Rebuilds seconds since midnight from the split fields. Their millisecond step is well below
    // the 1/128 s (about 7.8 ms) that the caller allows.
    const qor_dataitem_time_of_day_t t = qor_dataitem_time_of_day_decode(item);
    EXPECT_TRUE(t.valid);
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

// Sign-extends the low 14 bits of two octets; the top two bits of the first are masked off. 3F FF
// is 16383, has bit 0x2000 set and becomes 16383 - 16384 = -1; 1F FF stays 8191.
int32_t signed14(const uint8_t *d)
{
    const int32_t raw = ((d[0] & 0x3F) << 8) | d[1];
    return (raw & 0x2000) ? raw - 0x4000 : raw;
}

// Compares one item of ours with tshark's decoding of the same item.
void compare_item(const qor_datarecord_t &record, const qor_dataitem_t &it, const QJsonObject &t)
{
    const uint32_t type = it.type;
    const uint8_t *d = it.data;
    SCOPED_TRACE(testing::Message() << "item " << type);
    // tshark repeats the item name in front of each field name, e.g. "asterix.048_010_SAC". Fields
    // of a compound item also carry the subfield: p + "COM_NOGO" inside p + "COM".
    const QString p = key(type) + "_";
    switch (type) {
    case 1010:
    case 2010:
    case 34010:
    case 48010: {
        const qor_sacsic_t s = qor_dataitem_data_source_identifier_decode(it);
        EXPECT_EQ(num(t, p + "SAC"), s.sac);
        EXPECT_EQ(num(t, p + "SIC"), s.sic);
        break;
    }
    case 2030:
    case 34030:
    case 48140:
        EXPECT_NEAR(tod_seconds(it), num(t, p + "VALUE"), 1.0 / 128);
        break;
    case 2000:
    case 34000:
        EXPECT_EQ(num(t, p + "VALUE"), qor_dataitem_message_type_decode(it).value);
        break;
    case 2020:
    case 34020:
        // The sector number is one octet for the full circle, so one step is 360 / 256 = 1.40625
        // degrees.
        EXPECT_NEAR(qor_dataitem_sector_number_decode(it).azimuth, num(t, p + "VALUE"), 360.0 / 256);
        break;
    case 34041: {
        const std::string s = summary(it); // "ROT:%.2f"
        // The value is taken back from the printed text after the four characters "ROT:". Two
        // decimals can round by up to 0.005 s, which is added to the item's 1/128 s.
        EXPECT_NEAR(std::stod(s.substr(4)), num(t, p + "VALUE"), 0.005 + 1.0 / 128);
        break;
    }
    case 34050: {
        const cat034_station_status_t v = cat034_050_decode(it);
        // A fatal failure leaves compare_item alone; compare_payload still goes on to the record's
        // next item.
        ASSERT_TRUE(v.valid);
        EXPECT_EQ(v.com_present, t.contains(p + "COM"));
        EXPECT_EQ(v.ssr_present, t.contains(p + "SSR"));
        if (v.com_present) {
            const QJsonObject c = sub(t, p + "COM");
            EXPECT_EQ(num(c, p + "COM_NOGO"), v.nogo);
            // Our decoder numbers the chains 1 and 2 while tshark gives the bit, so 2 must match 1
            // and anything else 0. ANT below works the same way.
            EXPECT_EQ(num(c, p + "COM_RDPC"), v.rdpc == 2);
            EXPECT_EQ(num(c, p + "COM_RDPR"), v.rdpr);
            EXPECT_EQ(num(c, p + "COM_OVLRDP"), v.ovl_rdp);
            EXPECT_EQ(num(c, p + "COM_OVLXMT"), v.ovl_xmt);
            // The bit is set in the bad state, whereas our fields name the good one, hence the
            // negation here and for TSV.
            EXPECT_EQ(num(c, p + "COM_MSC"), !v.com_msc_connected);
            EXPECT_EQ(num(c, p + "COM_TSV"), !v.tsv_valid);
        }
        if (v.ssr_present) {
            const QJsonObject s = sub(t, p + "SSR");
            EXPECT_EQ(num(s, p + "SSR_ANT"), v.ant == 2);
            EXPECT_EQ(num(s, p + "SSR_CHAB"), v.ch_ab);
            EXPECT_EQ(num(s, p + "SSR_OVL"), v.ssr_ovl);
            EXPECT_EQ(num(s, p + "SSR_MSC"), !v.ssr_msc_connected);
        }
        // Subfields are indexed from 0 by their place in the presence octet: PSR is the fourth,
        // MDS the sixth. For these two only presence is compared, not their contents.
        EXPECT_EQ(v.compound.subfields[3].present, t.contains(p + "PSR"));
        EXPECT_EQ(v.compound.subfields[5].present, t.contains(p + "MDS"));
        break;
    }
    case 34060: {
        const cat034_processing_mode_t v = cat034_060_decode(it);
        ASSERT_TRUE(v.valid);
        EXPECT_EQ(v.com_present, t.contains(p + "COM"));
        EXPECT_EQ(v.psr_present, t.contains(p + "PSR"));
        EXPECT_EQ(v.ssr_present, t.contains(p + "SSR"));
        EXPECT_EQ(v.mds_present, t.contains(p + "MDS"));
        if (v.com_present) {
            EXPECT_EQ(num(sub(t, p + "COM"), p + "COM_REDRDP"), v.red_rdp);
            EXPECT_EQ(num(sub(t, p + "COM"), p + "COM_REDXMT"), v.red_xmt);
        }
        if (v.psr_present) {
            EXPECT_EQ(num(sub(t, p + "PSR"), p + "PSR_POL"), v.psr_pol);
            EXPECT_EQ(num(sub(t, p + "PSR"), p + "PSR_REDRAD"), v.psr_red_rad);
            EXPECT_EQ(num(sub(t, p + "PSR"), p + "PSR_STC"), v.psr_stc);
        }
        if (v.ssr_present) {
            EXPECT_EQ(num(sub(t, p + "SSR"), p + "SSR_REDRAD"), v.ssr_red_rad);
        }
        if (v.mds_present) {
            EXPECT_EQ(num(sub(t, p + "MDS"), p + "MDS_REDRAD"), v.mds_red_rad);
            EXPECT_EQ(num(sub(t, p + "MDS"), p + "MDS_CLU"), !v.mds_clu_autonomous);
        }
        break;
    }
    case 1020: {
        const qor_cat001_target_report_descriptor_t v = cat001_020_decode(it);
        EXPECT_EQ(num(t, p + "TYP"), v.typ);
        EXPECT_EQ(num(t, p + "SIM"), v.sim);
        EXPECT_EQ(num(t, p + "SSRPSR"), v.detection);
        // Our antenna number starts at 1 and the coded bit at 0. The RDP chain of 48020 is shifted
        // alike.
        EXPECT_EQ(num(t, p + "ANT"), v.antenna - 1);
        EXPECT_EQ(num(t, p + "SPI"), v.spi);
        EXPECT_EQ(num(t, p + "RAB"), v.rab);
        break;
    }
    case 48020: {
        const qor_cat048_target_report_descriptor_t v = cat048_020_decode(it);
        EXPECT_EQ(num(t, p + "TYP"), v.typ);
        EXPECT_EQ(num(t, p + "SIM"), v.sim);
        EXPECT_EQ(num(t, p + "RDP"), v.rdp - 1);
        EXPECT_EQ(num(t, p + "SPI"), v.spi);
        EXPECT_EQ(num(t, p + "RAB"), v.rab);
        break;
    }
    case 1040:
    case 48040: {
        // The getter takes the whole record, not the item, so this also checks that it finds the
        // right item. The range step depends on the category, 1/128 NM for CAT001 and 1/256 NM for
        // CAT048; the azimuth step is the same in both.
        const qor_polarcoord_t v = qor_datarecord_get_polarcoord(record);
        EXPECT_NEAR(v.rho, num(t, p + "RHO"), type == 1040 ? 1.0 / 128 : 1.0 / 256);
        EXPECT_NEAR(v.theta, num(t, p + "THETA"), 360.0 / 65536);
        break;
    }
    case 48042: {
        // The cast to int16_t gives the two's complement sign: FF 80 is -128, thus -1 NM at 1/128
        // NM per step.
        const int16_t x = int16_t(d[0] << 8 | d[1]);
        const int16_t y = int16_t(d[2] << 8 | d[3]);
        const std::string s = summary(it); // "X:%.1f Y:%.1f LSB:M", metres
        double xm = 0, ym = 0;
        ASSERT_EQ(std::sscanf(s.c_str(), "X:%lf Y:%lf", &xm, &ym), 2) << s;
        // Two checks against tshark: first the raw octets, which shows that the item was located
        // correctly, then the metres printed in the summary, converted at 1852 m per NM. Rounding
        // to 0.1 m is negligible beside 1/128 NM, about 14.5 m.
        EXPECT_NEAR(x / 128.0, num(t, p + "X"), 1.0 / 128);
        EXPECT_NEAR(y / 128.0, num(t, p + "Y"), 1.0 / 128);
        EXPECT_NEAR(xm / 1852.0, num(t, p + "X"), 1.0 / 128);
        EXPECT_NEAR(ym / 1852.0, num(t, p + "Y"), 1.0 / 128);
        break;
    }
    case 1070:
    case 48070: {
        const qor_dataitem_mode3a_t v = mode3a_decode(it);
        const qor_squawk_t s = qor_datarecord_get_squawk(record);
        EXPECT_EQ(num(t, p + "MODE3A"), v.code);
        EXPECT_EQ(s.code, v.code);
        // The V bit is set when the code is not validated, so it is the opposite of our field; G
        // and L have the same sense as ours.
        EXPECT_EQ(num(t, p + "V"), !v.validated);
        EXPECT_EQ(num(t, p + "G"), v.garbled);
        EXPECT_EQ(num(t, p + "L"), v.smoothed);
        break;
    }
    case 1090:
    case 48090: {
        const qor_dataitem_flight_level_t v = flight_level_decode(it);
        const QString field = type == 1090 ? "HGT" : "FL";
        // tshark 4.0 reads the 14-bit level unsigned; the standard codes it
        // in two's complement: compare modulo 2^14 quarter flight levels.
        double theirs = num(t, p + field);
        // A set sign bit means 8192 quarters or more, i.e. 2048 flight levels; 2^14 quarters are
        // 4096. Raw 3FFC reads as 4095 and becomes -1. A value already signed stays below 2048 and
        // passes through unchanged.
        if (theirs >= 2048)
            theirs -= 4096;
        // Quarter flight levels in both categories (05 78 is FL350).
        EXPECT_NEAR(qor_datarecord_get_flightlevel(record).altitude / 100.0, theirs, 0.25);
        // level still counts quarter flight levels, while altitude above is in feet and is divided
        // by 100.
        EXPECT_NEAR(v.level / 4.0, theirs, 0.25);
        EXPECT_EQ(num(t, p + "V"), !v.validated);
        EXPECT_EQ(num(t, p + "G"), v.garbled);
        break;
    }
    case 48110: {
        const std::string s = summary(it); // "H:%d LSB:FT"
        EXPECT_NEAR(std::stod(s.substr(2)), num(t, p + "3DH"), 25.0);
        // Repeats the check from the raw octets, so a mistake in the summary text can be told from
        // a wrongly located item. One step is 25 ft.
        EXPECT_NEAR(signed14(d) * 25.0, num(t, p + "3DH"), 25.0);
        break;
    }
    case 48130: {
        const qor_cat048_plot_characteristics_t v = cat048_130_decode(it);
        ASSERT_TRUE(v.valid);
        EXPECT_EQ(v.srl_present, t.contains(p + "SRL"));
        EXPECT_EQ(v.srr_present, t.contains(p + "SRR"));
        EXPECT_EQ(v.sam_present, t.contains(p + "SAM"));
        if (v.srl_present) {
            EXPECT_NEAR(v.srl_deg, num(sub(t, p + "SRL"), p + "SRL_VALUE"), 360.0 / 8192);
        }
        if (v.srr_present) {
            EXPECT_EQ(v.srr, num(sub(t, p + "SRR"), p + "SRR_VALUE"));
        }
        if (v.sam_present) {
            EXPECT_EQ(v.sam, num(sub(t, p + "SAM"), p + "SAM_VALUE"));
            // Decodes the item again from a copy of its own octets to test the text of the third
            // subfield, SAM, by itself.
            const std::string s = subfield_summary(48130, Octets(d, d + it.size), 3);
            EXPECT_EQ(s, std::to_string(v.sam) + " LSB=DBM");
        }
        break;
    }
    case 48161: {
        const qor_tracknum_t v = qor_datarecord_get_tracknum(record);
        EXPECT_EQ(v.number, num(t, p + "TRN"));
        break;
    }
    case 48170: {
        static const char *const rad[4] = {"TYPE:CMB", "TYPE:PSR", "TYPE:SSR", "TYPE:INVALID"};
        // tshark's two-bit radar type selects the text our summary must print; the mask keeps the
        // index within the four entries.
        EXPECT_EQ(summary(it), rad[int(num(t, p + "RAD")) & 3]);
        break;
    }
    case 48220:
        EXPECT_EQ(num(t, p + "VALUE"), qor_datarecord_get_icaoaddr(record).address);
        break;
    case 48230: {
        const qor_cat048_comms_acas_t v = cat048_230_decode(it);
        const double com = num(t, p + "COM");
        const double stat = num(t, p + "STAT");
        // Our decoder folds the codes it has no name for into 8: COM 5 to 7 and STAT 6 and 7. So
        // COM 6 from tshark must be 8 in ours, while COM 4 stays 4.
        EXPECT_EQ(com <= 4 ? com : 8, v.com);
        EXPECT_EQ(stat <= 5 ? stat : 8, v.stat);
        EXPECT_EQ(num(t, p + "MSSC"), v.mssc);
        EXPECT_EQ(num(t, p + "ARC"), v.arc);
        EXPECT_EQ(num(t, p + "AIC"), v.aic);
        EXPECT_EQ(num(t, p + "B1A"), v.b1a);
        EXPECT_EQ(num(t, p + "B1B"), v.b1b);
        break;
    }
    case 48240: {
        // tshark shows a character code 0 as a blank; ours ends the text there.
        const qor_callsign_t v = cat048_get_callsign(record);
        // Both texts are trimmed because padding may differ; blanks inside the callsign still
        // count.
        EXPECT_TRUE(v.valid);
        EXPECT_EQ(t[p + "VALUE"].toString().trimmed().toStdString(), QString(v.text).trimmed().toStdString());
        break;
    }
    case 48250: {
        const qor_dataitem_modes_mb_data_t v = modes_mb_data_decode(it);
        ASSERT_TRUE(v.valid);
        // The repetitions sit under the item's own key once more, inside the item. A single
        // register is an object and several are an array, so as_list is needed.
        const std::vector<QJsonObject> regs = as_list(t[key(type)]);
        // Fatal, since the loop below indexes regs by our count. The two BDS digits then form one
        // number: BDS 4,0 is 4 * 16 + 0 = 64.
        ASSERT_EQ(regs.size(), v.count);
        for (size_t i = 0; i < v.count; ++i)
            EXPECT_EQ(num(regs[i], p + "BDS1") * 16 + num(regs[i], p + "BDS2"), v.registers[i].type);
        break;
    }
    default:
        break; // items without a value both decoders name (I048/200, I034/120, ...)
    }
}

// Compares a payload's records, block by block, with tshark's.
void compare_payload(const Octets &payload, const std::vector<TsharkRecord> &theirs, qor_uap_t uap, size_t &records)
{
    // Runs on across blocks, because tshark_records puts the records of all blocks of a packet
    // into one list.
    size_t next = 0;
    for (const Octets &octets : split_blocks(payload)) {
        // Only CAT001 takes the caller's profile; other categories use the standard one. The
        // decoded block points into octets, which lives until the end of this iteration.
        auto block = decode_block(octets, octets[0] == 1 ? uap : QOR_UAP_STANDARD);
        ASSERT_TRUE(block->complete);
        for (size_t i = 0; i < block->record_count; ++i, ++next) {
            // Guards theirs[next] when we find more records than tshark. The opposite case is
            // caught by the count after the loops.
            ASSERT_LT(next, theirs.size());
            const qor_datarecord_t &r = block->records[i];
            const TsharkRecord &t = theirs[next];
            ASSERT_EQ(uint32_t(t.category), r.category);
            SCOPED_TRACE(testing::Message() << "record " << next << " of category " << r.category);
            // The same items, located alike...
            QStringList ours;
            for (size_t k = 0; k < r.item_count; ++k)
                ours << key(r.items[k].type);
            QStringList their;
            for (const QString &k : t.items.keys())
                if (k != "asterix.fspec")
                    their << k;
            // Our items come in FSPEC order (010, 140, 020 for CAT048), tshark's in the order of
            // the JSON keys; sorting leaves only real differences.
            ours.sort();
            their.sort();
            EXPECT_EQ(ours.join(' ').toStdString(), their.join(' ').toStdString());
            // ...with the same values.
            for (size_t k = 0; k < r.item_count; ++k)
                if (t.items.contains(key(r.items[k].type))) {
                    // Items missing on tshark's side were already reported by the list comparison,
                    // so they are skipped here rather than failing again field by field.
                    const QJsonValue v = t.items[key(r.items[k].type)];
                    compare_item(r, r.items[k], v.toObject());
                }
            // Adds to the caller's total, so that the tests can tell whether anything was compared
            // at all.
            ++records;
        }
    }
    EXPECT_EQ(next, theirs.size());
}

TEST(RadarTshark, RealCaptureAgrees)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const auto payloads = pcap_test::read_udp_payloads(path);
    const auto theirs = tshark_records(QString::fromStdString(path));
    // Everything after this pairs by index, so a packet without a UDP payload in the capture would
    // shift the pairs; the count must match first.
    ASSERT_EQ(payloads.size(), theirs.size());
    size_t records = 0;
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "packet " << i + 1);
        compare_payload(payloads[i], theirs[i], QOR_UAP_STANDARD, records);
    }
    // Without a fixed total, a payload in which both decoders found nothing would pass unnoticed.
    EXPECT_EQ(records, 162u);
}

// --- random blocks ---------------------------------------------------------

class Writer {
public:
    // Starts with the three-octet header; the two length octets stay 0 until finish() knows the
    // size.
    explicit Writer(uint8_t category) : out_{category, 0, 0} {}
    // Keeps the low eight bits of each value, which put16 and put24 rely on: 0x1234 is passed as
    // 0x12 and 0x1234 and stored as 12 34.
    void put(std::initializer_list<uint32_t> octets)
    {
        for (uint32_t o : octets)
            out_.push_back(uint8_t(o));
    }
    void put16(uint32_t v) { put({v >> 8, v}); }
    void put24(uint32_t v) { put({v >> 16, v >> 8, v}); }
    Octets finish()
    {
        // The length is big-endian and includes the header. Eight CAT048 records of 40 octets make
        // 323 octets, written as 01 43. Call this last, as later octets would not be counted.
        out_[1] = uint8_t(out_.size() >> 8);
        out_[2] = uint8_t(out_.size());
        return out_;
    }

private:
    Octets out_;
};

// The fixed seed repeats the same draws on each run with the same standard library. Adding or
// removing a draw changes all the blocks that follow. Both bounds are inclusive.
struct Random {
    std::mt19937 gen{20240515};
    uint32_t operator()(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(gen); }
    bool flag() { return (*this)(0, 1) == 1; }
};

// One block written by our encoders (the items that have one).
Octets encoded_block(Random &rnd, uint32_t category)
{
    qor_sacsic_t sacsic = {true, rnd(0, 255), rnd(0, 255)};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    tod.raw = rnd(1, 0xFFFFFF);
    qor_dataitem_mode3a_t code = {};
    code.valid = true;
    code.validated = rnd.flag();
    code.garbled = rnd.flag();
    code.smoothed = rnd.flag();
    code.code = rnd(0, 07777);
    qor_datarecord_values_t values = {};
    values.category = category;
    values.uap = QOR_UAP_STANDARD;
    // The entries hold pointers to the locals above, so the encoding must be done before this
    // function returns.
    values.values[0] = {category * 1000 + 10, &sacsic};
    values.values[1] = {category == 34 ? 34030u : 48140u, &tod};
    values.values[2] = {48070, &code};
    // The Mode 3/A entry is filled in for both categories but counted only for CAT048; a CAT034
    // record stops after the time of day.
    values.count = category == 48 ? 3 : 2;
    Octets out(64, 0);
    auto block = std::unique_ptr<qor_datablock_t>(
        new qor_datablock_t(qor_datablock_encode(out.data(), out.size(), values)));
    EXPECT_TRUE(block->complete);
    // The buffer was larger than needed; the unused zeros must go, or the datagram would carry
    // octets beyond the block's length.
    out.resize(block->length);
    return out;
}

char icao6_char(Random &rnd)
{
    static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    // sizeof counts the closing NUL: 37 characters make 38, so the last valid index is 36, the
    // blank.
    return set[rnd(0, sizeof set - 2)];
}

// Several CAT048 records with every value-bearing item of the comparison,
// packed from the item layouts.
Octets packed_cat048(Random &rnd)
{
    Writer w(48);
    const uint32_t records = rnd(1, 8);
    // Each record starts with its FSPEC, and the items must follow in exactly that order, since
    // the record holds no item numbers. FF D9 are seven and four items plus the extension bit; 0A
    // adds two and ends the FSPEC.
    for (uint32_t i = 0; i < records; ++i) {
        // FRN 1-6 | 8, 9, 11, 12 | 19, 21 | 130 (FRN 7) too.
        w.put({0xFF, 0xD9, 0x0A});
        w.put({rnd(0, 255), rnd(0, 255)});                        // 010
        w.put24(rnd(0, 0xFFFFFF));                                 // 140
        // The shift leaves the lowest bit, the extension bit, at 0; if set, the next octet would
        // be read as part of this item and the rest of the record would slip.
        w.put({rnd(0, 127) << 1});                                 // 020, one octet
        w.put16(rnd(0, 0xFFFF));                                   // 040 rho
        w.put16(rnd(0, 0xFFFF));                                   // 040 theta
        w.put16(rnd(0, 0xFFFF) & 0xEFFF);                          // 070 (bit 0x1000 spare)
        // Two flag bits, V and G, above a 14-bit level. Half of the levels have the sign bit set,
        // which exercises the wrap in compare_item.
        w.put16((rnd(0, 3) << 14) | rnd(0, 0x3FFF));               // 090
        // E0 announces the first three subfields with no extension, so exactly three octets
        // follow.
        w.put({0xE0, rnd(0, 255), rnd(0, 255), rnd(0, 255)});      // 130 SRL, SRR, SAM
        w.put24(rnd(1, 0xFFFFFF));                                 // 220
        uint64_t id = 0;                                           // 240
        for (int c = 0; c < 8; ++c)
            id = id << 6 | ascii_to_icao6(icao6_char(rnd));
        // Eight characters of six bits fill 48 bits, sent as six octets from the top; the first
        // character drawn ends up in the highest bits.
        w.put({uint32_t(id >> 40), uint32_t(id >> 32), uint32_t(id >> 24), uint32_t(id >> 16), uint32_t(id >> 8),
               uint32_t(id)});
        w.put16(rnd(0, 0x0FFF));                                   // 161
        w.put16(rnd(0, 0xFFFF));                                   // 042 x
        w.put16(rnd(0, 0xFFFF));                                   // 042 y
        w.put16(rnd(0, 0x3FFF));                                   // 110
        // COM and STAT fill the upper six bits of the first octet, so their unnamed codes occur
        // too; the two lowest bits stay 0.
        w.put({rnd(0, 255) & 0xFC, rnd(0, 255)});                  // 230
    }
    return w.finish();
}

// CAT034 north markers and sector crossings.
Octets packed_cat034(Random &rnd)
{
    Writer w(34);
    const uint32_t records = rnd(1, 8);
    for (uint32_t i = 0; i < records; ++i) {
        // FRN 1-4, 6, 7: 010, 000, 030, 020, 050, 060.
        w.put({0xF6});
        w.put({rnd(0, 255), rnd(0, 255)});
        w.put({rnd(1, 2)});
        w.put24(rnd(0, 0xFFFFFF));
        w.put({rnd(0, 255)});
        // 88 marks the first and fifth subfields. The masks clear the bits that carry no field:
        // the lowest one in COM, the lowest three in SSR.
        w.put({0x88, rnd(0, 255) & 0xFE, rnd(0, 255) & 0xF8});     // 050 COM, SSR
        // 9C marks subfields 1, 4, 5 and 6: COM, PSR, SSR and MDS. Each mask keeps the bits of the
        // fields compared, e.g. three of reduction and one of CLU in MDS, hence F0.
        w.put({0x9C, rnd(0, 255) & 0x7E, rnd(0, 255) & 0xFC, rnd(0, 7) << 5, rnd(0, 255) & 0xF0}); // 060
    }
    return w.finish();
}

// CAT001 plot records (tshark reads CAT001 with the plot profile).
Octets packed_cat001(Random &rnd)
{
    Writer w(1);
    const uint32_t records = rnd(1, 8);
    for (uint32_t i = 0; i < records; ++i) {
        w.put({0xF8});                                             // 010, 020, 040, 070, 090
        w.put({rnd(0, 255), rnd(0, 255)});
        // At most 63 << 1 = 7E, so the top bit, TYP, is 0 and so is the extension bit. A track
        // would have a different item order.
        w.put({rnd(0, 63) << 1});                                  // TYP 0: plot
        w.put16(rnd(0, 0xFFFF));
        w.put16(rnd(0, 0xFFFF));
        w.put16(rnd(0, 0xFFFF) & 0xEFFF);
        w.put16((rnd(0, 3) << 14) | rnd(0, 0x3FFF));
    }
    return w.finish();
}

TEST(RadarTshark, RandomBlocksAgree)
{
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    Random rnd;
    std::vector<Octets> payloads;
    for (int i = 0; i < 40; ++i) {
        payloads.push_back(encoded_block(rnd, 48));
        payloads.push_back(encoded_block(rnd, 34));
        payloads.push_back(packed_cat048(rnd));
        payloads.push_back(packed_cat034(rnd));
        payloads.push_back(packed_cat001(rnd));
    }
    // The directory is removed when this object goes out of scope, so it has to live until tshark
    // has read the file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("random.pcap");
    ASSERT_TRUE(pcap_test::write_udp_payloads(path.toStdString(), payloads));
    const auto theirs = tshark_records(path);
    ASSERT_EQ(theirs.size(), payloads.size());
    size_t records = 0;
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "packet " << i + 1);
        // The plot profile matches how packed_cat001 wrote its records; compare_payload ignores it
        // for the CAT034 and CAT048 payloads.
        compare_payload(payloads[i], theirs[i], QOR_UAP_CAT001_PLOT, records);
    }
    // There are 200 blocks with at least one record each, so exceeding 200 also shows that blocks
    // with several records were compared.
    EXPECT_GT(records, 200u);
}

} // namespace
