// Real captures framed by the codec and by an independent decoder.
//
// tshark's ASTERIX dissector reports, for every data block, record and item
// of a capture, its position and size inside the frame (here read from its
// PDML output, where each field carries pos and size). Every CAT034, CAT048
// and CAT062 block must frame completely, and each record and item must lie
// exactly where tshark puts it.
#include "dispatch.h"
#include "pcap_tshark.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Field {
    uint32_t type; // category * 1000 + item
    size_t pos;
    size_t size;
};

struct Message {
    size_t pos;
    size_t size;
    std::vector<Field> items;
};

struct Block {
    uint32_t category;
    size_t pos;
    std::vector<Message> records;
};

using Packet = std::vector<Block>;

using pcap_test::tshark_available;
using pcap_test::UdpFrame;

// Runs tshark with a private, empty configuration so that no user
// preference changes how it decodes.
std::vector<Packet> tshark_layout(const std::string &pcap)
{
    const std::string home = pcap_test::temp_dir("qor_tshark");
    if (home.empty())
        return {};
    const std::string pdml = pcap_test::tshark_output(pcap, "-T pdml", home);
    pcap_test::remove_dir(home);
    std::vector<Packet> packets;

    static const std::regex kField(R"(^(\s*)<field name="asterix\.([0-9]{3}_(?:[0-9]{3}|RE|SP)|category|message)\")");
    static const std::regex kPos(R"( pos="([0-9]+)\")");
    static const std::regex kSize(R"( size="([0-9]+)\")");
    static const std::regex kShow(R"( show="([0-9]+)\")");
    size_t message_indent = 0;
    for (size_t start = 0; start < pdml.size();) {
        size_t end = pdml.find('\n', start);
        end = end == std::string::npos ? pdml.size() : end + 1;
        const std::string line = pdml.substr(start, end - start);
        start = end;
        std::smatch m, pos, size;
        if (line.find("<packet>") != std::string::npos) {
            packets.emplace_back();
        } else if (std::regex_search(line, m, kField) && std::regex_search(line, pos, kPos) &&
                   std::regex_search(line, size, kSize) && !packets.empty()) {
            const std::string name = m[2];
            const size_t indent = size_t(m[1].length());
            const size_t p = std::stoul(pos[1]);
            const size_t s = std::stoul(size[1]);
            Packet &packet = packets.back();
            std::smatch show;
            if (name == "category" && std::regex_search(line, show, kShow)) {
                packet.push_back(Block{uint32_t(std::stoul(show[1])), p, {}});
            } else if (name == "message" && !packet.empty()) {
                packet.back().records.push_back(Message{p, s, {}});
                message_indent = indent;
            } else if (!packet.empty() && !packet.back().records.empty() && indent == message_indent + 2) {
                const uint32_t cat = uint32_t(std::stoul(name.substr(0, 3)));
                const std::string item = name.substr(4);
                const uint32_t number = item == "RE" ? 998 : item == "SP" ? 999 : uint32_t(std::stoul(item));
                packet.back().records.back().items.push_back(Field{cat * 1000 + number, p, s});
            }
        }
    }
    return packets;
}

// Frames every block of the capture and compares it with tshark's layout.
// Counts the records compared.
void compare_capture(const std::string &path, size_t &compared)
{
    const std::vector<UdpFrame> frames = pcap_test::read_udp_frames(path);
    const std::vector<Packet> packets = tshark_layout(path);
    EXPECT_FALSE(frames.empty()) << path;
    EXPECT_EQ(frames.size(), packets.size());

    static qor_datablock_t block; // large: filled in place, once per block
    compared = 0;
    for (size_t f = 0; f < frames.size() && f < packets.size(); ++f) {
        const UdpFrame &frame = frames[f];
        const uint8_t *base = frame.frame.data();
        size_t offset = 0;
        for (const Block &expected : packets[f]) {
            SCOPED_TRACE("frame " + std::to_string(f + 1) + ", block at " + std::to_string(expected.pos));
            ASSERT_EQ(frame.payload_offset + offset, expected.pos);
            datablock_decode_into(block, frame.payload() + offset, frame.payload_length - offset, QOR_UAP_STANDARD);
            ASSERT_EQ(block.category, expected.category);
            ASSERT_GE(block.length, 3u);
            offset += block.length;
            if (expected.category != 34 && expected.category != 48 && expected.category != 62)
                continue; // a category the codec does not know (CAT065)
            EXPECT_TRUE(block.complete);
            ASSERT_EQ(block.record_count, expected.records.size());
            for (size_t r = 0; r < block.record_count; ++r) {
                SCOPED_TRACE("record " + std::to_string(r + 1));
                const qor_datarecord_t &record = block.records[r];
                const Message &msg = expected.records[r];
                EXPECT_EQ(size_t(record.data - base), msg.pos);
                EXPECT_EQ(record.length, msg.size);
                ASSERT_EQ(record.item_count, msg.items.size());
                for (size_t i = 0; i < record.item_count; ++i) {
                    const qor_dataitem_t &item = record.items[i];
                    const Field &field = msg.items[i];
                    EXPECT_EQ(item.type, field.type);
                    EXPECT_EQ(size_t(item.data - base), field.pos) << field.type;
                    EXPECT_EQ(item.size, field.size) << field.type;
                }
                ++compared;
            }
        }
        EXPECT_EQ(offset, frame.payload_length) << "frame " << f + 1;
    }
}

TEST(Captures, Cat034AndCat048FrameAsTsharkDoes)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    if (!tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    size_t compared = 0;
    compare_capture(path, compared);
    EXPECT_EQ(compared, 162u);
}

TEST(Captures, Cat062FramesAsTsharkDoes)
{
    QOR_REQUIRE_CAPTURE(path, "cat_062_065.pcap");
    if (!tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    size_t compared = 0;
    compare_capture(path, compared);
    EXPECT_EQ(compared, 2u);
}

} // namespace
