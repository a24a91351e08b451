#include "PacketTranslator.h"
#include "RecordingUhidPort.h"
#include "VirtualDeviceDescriptor.h"
#include "VirtualDeviceService.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace vhidev;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Packet(std::initializer_list<unsigned char> head, std::size_t size = kPacketSize)
{
    Bytes p(size, 0);
    std::size_t i = 0;
    for (unsigned char b : head)
        if (i < size)
            p[i++] = b;
    return p;
}

Bytes InputBytes(const uhid_event& e)
{
    return Bytes(e.u.input2.data, e.u.input2.data + e.u.input2.size);
}

// Report sizes in bits per (kind, report id), walked from the descriptor's short items, so the
// descriptor and the packet layout cannot drift apart.
std::map<std::pair<int, int>, int> ReportBits()
{
    std::map<std::pair<int, int>, int> bits;
    const std::uint8_t* d = ReportDescriptor();
    const std::size_t n = ReportDescriptorSize();
    int size = 0, count = 0, id = 0;
    for (std::size_t i = 0; i < n;) {
        const int prefix = d[i];
        int len = prefix & 3;
        if (len == 3)
            len = 4;
        unsigned value = 0;
        for (int k = 0; k < len; ++k)
            value |= unsigned(d[i + 1 + k]) << (8 * k);
        switch (prefix & 0xFC) {
        case 0x74: size = int(value); break;
        case 0x94: count = int(value); break;
        case 0x84: id = int(value); break;
        case 0x80: bits[{0, id}] += size * count; break; // input
        case 0x90: bits[{1, id}] += size * count; break; // output
        case 0xB0: bits[{2, id}] += size * count; break; // feature
        default: break;
        }
        i += 1 + len;
    }
    return bits;
}

} // namespace

TEST(VirtualDeviceDescriptor, ReportSizesMatchThePacketLayout)
{
    const auto bits = ReportBits();
    EXPECT_EQ(bits.at({1, kPacketReport}), 63 * 8); // 64 bytes with the id
    EXPECT_EQ(bits.at({0, kKeyboardReport}), int(kKeyboardPayload) * 8);
    EXPECT_EQ(bits.at({0, kMouseReport}), int(kMousePayload) * 8);
    EXPECT_EQ(bits.at({0, kConsumerReport}), int(kUsagePayload) * 8);
    EXPECT_EQ(bits.at({0, kSystemReport}), int(kUsagePayload) * 8);
    EXPECT_EQ(bits.size(), 5u);
}

TEST(PacketTranslator, ValidPacketsBecomeInputReports)
{
    struct Case {
        Bytes packet;
        Bytes report;
    } cases[] = {
        // keyboard usages 4 and 5 down: bits 4 and 5 of map byte 0
        {Packet({0x05, 0x01, 0x00, 0x30}), Bytes{0x01, 0x00, 0x30}},
        // keyboard 0xE1 (left shift): bit 1 of map byte 28
        {Packet({0x05, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}),
         Bytes{0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}},
        // the reserved keyboard byte is never passed on
        {Packet({0x05, 0x01, 0xAA, 0x01}), Bytes{0x01, 0x00, 0x01}},
        {Packet({0x05, 0x02, 0x01, 0x30, 0x31, 0x38}), Bytes{0x02, 0x01, 0x30, 0x31, 0x38}},
        {Packet({0x05, 0x03, 0xCD, 0x00}), Bytes{0x03, 0xCD, 0x00}},
        {Packet({0x05, 0x03, 0x92, 0x01}), Bytes{0x03, 0x92, 0x01}},
        {Packet({0x05, 0x04, 0x81, 0x00}), Bytes{0x04, 0x81, 0x00}},
        {Packet({0x05, 0x04, 0x00, 0x00}), Bytes{0x04, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        InputReport report;
        ASSERT_TRUE(PacketTranslator::Translate(c.packet.data(), c.packet.size(), report));
        Bytes expected = c.report;
        const std::size_t size = c.report[0] == 1 ? 34 : c.report[0] == 2 ? 5 : 3;
        expected.resize(size, 0);
        EXPECT_EQ(Bytes(report.bytes.begin(), report.bytes.begin() + report.size), expected);
    }
}

TEST(PacketTranslator, RefusesAnythingButAValidPacket)
{
    const Bytes bad[] = {
        Packet({0x05, 0x01}, 63),
        Packet({0x05, 0x01}, 65),
        Packet({0x05, 0x01}, 0),
        Packet({0x06, 0x01}),
        Packet({0x00, 0x01}),
        Packet({0x05, 0x00}),
        Packet({0x05, 0x05}),
        Packet({0x05, 0xFF}),
    };
    for (const auto& p : bad) {
        InputReport report;
        EXPECT_FALSE(PacketTranslator::Translate(p.data(), p.size(), report)) << p.size();
    }
    InputReport report;
    EXPECT_FALSE(PacketTranslator::Translate(nullptr, 64, report));
}

TEST(VirtualDeviceService, CreatesTheDeviceWithItsIdentity)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    ASSERT_TRUE(service.Create("test"));
    ASSERT_EQ(port.events.size(), 1u);
    const auto& c = port.events[0].u.create2;
    EXPECT_EQ(port.events[0].type, UHID_CREATE2);
    EXPECT_EQ(c.vendor, 0xDEEDu);
    EXPECT_EQ(c.product, 0xFEEDu);
    EXPECT_EQ(c.rd_size, ReportDescriptorSize());
    EXPECT_EQ(0, std::memcmp(c.rd_data, ReportDescriptor(), ReportDescriptorSize()));
}

TEST(VirtualDeviceService, InjectsValidPacketsAndCountsInvalidOnes)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    service.Create("test");
    service.HandleEvent(OutputEvent(Packet({0x05, 0x03, 0xE9, 0x00})));
    service.HandleEvent(OutputEvent(Packet({0x05, 0x09})));                 // unknown report
    service.HandleEvent(OutputEvent(Packet({0x05, 0x01}, 8)));              // short
    service.HandleEvent(OutputEvent(Packet({0x05, 0x01}), UHID_FEATURE_REPORT));
    auto hostile = OutputEvent(Packet({0x05, 0x01}));
    hostile.u.output.size = 0xFFFF; // larger than the event can hold
    service.HandleEvent(hostile);

    const auto inputs = port.OfType(UHID_INPUT2);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(InputBytes(inputs[0]), (Bytes{0x03, 0xE9, 0x00}));
    EXPECT_EQ(service.Injected(), 1u);
    EXPECT_EQ(service.Dropped(), 4u);
}

TEST(VirtualDeviceService, AnswersReportRequestsAtOnce)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    service.Create("test");
    uhid_event get;
    std::memset(&get, 0, sizeof get);
    get.type = UHID_GET_REPORT;
    get.u.get_report.id = 77;
    service.HandleEvent(get);
    uhid_event set;
    std::memset(&set, 0, sizeof set);
    set.type = UHID_SET_REPORT;
    set.u.set_report.id = 78;
    service.HandleEvent(set);

    const auto getReplies = port.OfType(UHID_GET_REPORT_REPLY);
    const auto setReplies = port.OfType(UHID_SET_REPORT_REPLY);
    ASSERT_EQ(getReplies.size(), 1u);
    ASSERT_EQ(setReplies.size(), 1u);
    EXPECT_EQ(getReplies[0].u.get_report_reply.id, 77u);
    EXPECT_NE(getReplies[0].u.get_report_reply.err, 0);
    EXPECT_EQ(setReplies[0].u.set_report_reply.id, 78u);
    EXPECT_NE(setReplies[0].u.set_report_reply.err, 0);
}

TEST(VirtualDeviceService, ReleasesEveryReportBeforeDestroying)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    service.Create("test");
    service.HandleEvent(OutputEvent(Packet({0x05, 0x01, 0x00, 0xFF})));
    port.events.clear();

    service.ReleaseAndDestroy();
    ASSERT_EQ(port.events.size(), 5u);
    const Bytes expected[] = {Bytes(34, 0), Bytes(5, 0), Bytes(3, 0), Bytes(3, 0)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(port.events[i].type, UHID_INPUT2);
        Bytes e = expected[i];
        e[0] = static_cast<unsigned char>(i + 1);
        EXPECT_EQ(InputBytes(port.events[i]), e);
    }
    EXPECT_EQ(port.events[4].type, UHID_DESTROY);

    service.ReleaseAndDestroy(); // a second call sends nothing
    EXPECT_EQ(port.events.size(), 5u);
}
