#include "EmulatorCommand.h"
#include "EmulatorDevice.h"
#include "RecordingUhidPort.h"
#include "TypingState.h"

#include <gtest/gtest.h>

using namespace kbdemu;
using Bytes = std::vector<std::uint8_t>;

TEST(EmulatorCommand, ParsesTheStdinCommands)
{
    using Kind = EmulatorCommand::Kind;
    struct Case {
        const char* line;
        Kind kind;
        std::uint16_t page, usage;
    } cases[] = {
        {"press 7:4", Kind::Press, 7, 4},
        {"release c:e9", Kind::Release, 0x0C, 0xE9},
        {"tap 0C:0192", Kind::Tap, 0x0C, 0x192},
        {"  tap   7:E1  ", Kind::Tap, 7, 0xE1},
        {"unplug", Kind::Unplug, 0, 0},
        {"plug", Kind::Plug, 0, 0},
        {"quit", Kind::Quit, 0, 0},
        {"", Kind::Empty, 0, 0},
        {"# a comment", Kind::Empty, 0, 0},
        {"press", Kind::Invalid, 0, 0},
        {"press 7", Kind::Invalid, 0, 0},
        {"press 7:", Kind::Invalid, 0, 0},
        {"press 7:4x", Kind::Invalid, 0, 0},
        {"press 10000:4", Kind::Invalid, 0, 0},
        {"press -7:4", Kind::Invalid, 0, 0},
        {"press 7:4 extra", Kind::Invalid, 0, 0},
        {"quit now", Kind::Invalid, 0, 0},
        {"jump", Kind::Invalid, 0, 0},
    };
    for (const auto& c : cases) {
        const auto command = ParseCommand(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        if (c.kind == Kind::Press || c.kind == Kind::Release || c.kind == Kind::Tap) {
            EXPECT_EQ(command.page, c.page) << c.line;
            EXPECT_EQ(command.usage, c.usage) << c.line;
        }
    }
}

TEST(TypingState, BuildsBootAndConsumerReports)
{
    TypingState t;
    EXPECT_EQ(t.Press(7, 0xE1), TypingState::Report::Keyboard);
    EXPECT_EQ(t.Press(7, 0x04), TypingState::Report::Keyboard);
    EXPECT_EQ(t.Press(7, 0x05), TypingState::Report::Keyboard);
    EXPECT_EQ(t.Press(7, 0x04), TypingState::Report::None); // already down
    EXPECT_EQ(t.KeyboardReport(), (Bytes{0x02, 0, 0x04, 0x05, 0, 0, 0, 0}));
    EXPECT_EQ(t.Release(7, 0x04), TypingState::Report::Keyboard);
    EXPECT_EQ(t.KeyboardReport(), (Bytes{0x02, 0, 0x05, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.Release(7, 0x04), TypingState::Report::None);

    for (std::uint16_t u = 0x10; u < 0x16; ++u)
        t.Press(7, u);
    EXPECT_EQ(t.KeyboardReport(), (Bytes{0x02, 0, 0x05, 0x10, 0x11, 0x12, 0x13, 0x14}));
    EXPECT_EQ(t.Press(7, 0x15), TypingState::Report::None); // a seventh key

    EXPECT_EQ(t.Press(0x0C, 0x192), TypingState::Report::Consumer);
    EXPECT_EQ(t.ConsumerReport(), (Bytes{0x02, 0x92, 0x01}));
    EXPECT_EQ(t.Release(0x0C, 0xE9), TypingState::Report::None); // not the one held
    EXPECT_EQ(t.Release(0x0C, 0x192), TypingState::Report::Consumer);
    EXPECT_EQ(t.ConsumerReport(), (Bytes{0x02, 0, 0}));

    EXPECT_EQ(t.Press(0x09, 1), TypingState::Report::None);
}

namespace {

struct EmulatorFixture : ::testing::Test {
    uhid_event Request(unsigned type, std::uint8_t rtype, std::uint8_t rnum, Bytes data = {}, std::uint32_t id = 9)
    {
        uhid_event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        if (type == UHID_GET_REPORT) {
            e.u.get_report.id = id;
            e.u.get_report.rnum = rnum;
            e.u.get_report.rtype = rtype;
        } else if (type == UHID_SET_REPORT) {
            e.u.set_report.id = id;
            e.u.set_report.rnum = rnum;
            e.u.set_report.rtype = rtype;
            e.u.set_report.size = static_cast<__u16>(data.size());
            std::memcpy(e.u.set_report.data, data.data(), data.size());
        } else {
            e = OutputEvent(data, rtype);
        }
        return e;
    }

    emu::EmulatedKeyboard model;
    RecordingUhidPort boot, command;
    EmulatorDevice device{model, boot, command, "kbdemu-test"};
    std::vector<std::string> printed;

    void SetUp() override
    {
        model.SetReportLog([this](const std::string& line) { printed.push_back(line); });
        ASSERT_TRUE(device.Plug());
    }
};

} // namespace

TEST_F(EmulatorFixture, PlugsInTwoInterfacesOfOneComposite)
{
    ASSERT_EQ(boot.events.size(), 1u);
    ASSERT_EQ(command.events.size(), 1u);
    const auto& b = boot.events[0].u.create2;
    const auto& c = command.events[0].u.create2;
    EXPECT_STREQ(reinterpret_cast<const char*>(b.phys), "kbdemu-test/input0");
    EXPECT_STREQ(reinterpret_cast<const char*>(c.phys), "kbdemu-test/input1");
    EXPECT_EQ(c.vendor, 0x1209u);
    EXPECT_EQ(c.product, 0x0001u);
    EXPECT_EQ(c.rd_size, emu::EmulatedKeyboard::CommandInterfaceDescriptor().size());
}

TEST_F(EmulatorFixture, AnswersTheVersionQueryAndPrintsEveryReport)
{
    model.SetFirmwareVersion(0x0180);
    device.HandleEvent(EmulatorDevice::Interface::Command,
                       Request(UHID_SET_REPORT, UHID_FEATURE_REPORT, 7, {7, 0xF1, 0, 0, 0, 0, 0, 0}, 41));
    device.HandleEvent(EmulatorDevice::Interface::Command, Request(UHID_GET_REPORT, UHID_FEATURE_REPORT, 7, {}, 42));

    const auto setReplies = command.OfType(UHID_SET_REPORT_REPLY);
    const auto getReplies = command.OfType(UHID_GET_REPORT_REPLY);
    ASSERT_EQ(setReplies.size(), 1u);
    EXPECT_EQ(setReplies[0].u.set_report_reply.id, 41u);
    EXPECT_EQ(setReplies[0].u.set_report_reply.err, 0);
    ASSERT_EQ(getReplies.size(), 1u);
    const auto& r = getReplies[0].u.get_report_reply;
    EXPECT_EQ(r.id, 42u);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(Bytes(r.data, r.data + r.size), (Bytes{7, 0x01, 0x80, 0, 0, 0, 0, 0}));
    EXPECT_EQ(printed, (std::vector<std::string>{"set-feature 07 f1 00 00 00 00 00 00",
                                                 "get-feature 07 01 80 00 00 00 00 00"}));

    // Unknown reports are refused, and the boot interface has none to give.
    device.HandleEvent(EmulatorDevice::Interface::Command, Request(UHID_GET_REPORT, UHID_FEATURE_REPORT, 3, {}, 43));
    device.HandleEvent(EmulatorDevice::Interface::Boot, Request(UHID_GET_REPORT, UHID_FEATURE_REPORT, 7, {}, 44));
    EXPECT_NE(command.OfType(UHID_GET_REPORT_REPLY).back().u.get_report_reply.err, 0);
    EXPECT_NE(boot.OfType(UHID_GET_REPORT_REPLY).back().u.get_report_reply.err, 0);
}

TEST_F(EmulatorFixture, FactoryResetAsksForAReplug)
{
    device.HandleEvent(EmulatorDevice::Interface::Command,
                       Request(UHID_SET_REPORT, UHID_FEATURE_REPORT, 7, {7, 0xFF, 0xFF, 5, 13, 2, 0, 0}));
    EXPECT_FALSE(device.HandleEvent(EmulatorDevice::Interface::Command,
                                    Request(UHID_OUTPUT, UHID_OUTPUT_REPORT, 7, {7, 0x12, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(device.HandleEvent(EmulatorDevice::Interface::Boot,
                                    Request(UHID_OUTPUT, UHID_OUTPUT_REPORT, 0, {7, 0xF0, 0xAA})));
    EXPECT_TRUE(device.HandleEvent(EmulatorDevice::Interface::Command,
                                   Request(UHID_OUTPUT, UHID_OUTPUT_REPORT, 7, {7, 0xF0, 0xAA, 0, 0, 0, 0, 0})));
    EXPECT_EQ(model.FactoryResetCount(), 1);
    EXPECT_TRUE(model.LastEffectCommand().empty());
    EXPECT_EQ(printed.back(), "output 07 f0 aa 00 00 00 00 00");
}

TEST_F(EmulatorFixture, TypesOnTheRightInterfaceAndReleasesBeforeUnplugging)
{
    device.Press(7, 0x04);
    device.Press(0x0C, 0xE9);
    auto inputs = boot.OfType(UHID_INPUT2);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(Bytes(inputs[0].u.input2.data, inputs[0].u.input2.data + inputs[0].u.input2.size),
              (Bytes{0, 0, 4, 0, 0, 0, 0, 0}));
    inputs = command.OfType(UHID_INPUT2);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(Bytes(inputs[0].u.input2.data, inputs[0].u.input2.data + inputs[0].u.input2.size),
              (Bytes{2, 0xE9, 0}));

    device.Unplug();
    EXPECT_FALSE(device.Plugged());
    ASSERT_GE(boot.events.size(), 2u);
    EXPECT_EQ(boot.events.back().type, UHID_DESTROY);
    const auto& released = boot.events[boot.events.size() - 2];
    EXPECT_EQ(released.type, UHID_INPUT2);
    EXPECT_EQ(Bytes(released.u.input2.data, released.u.input2.data + released.u.input2.size), Bytes(8, 0));
    EXPECT_EQ(command.events.back().type, UHID_DESTROY);

    EXPECT_FALSE(device.Press(7, 0x04)); // nothing to type on
    EXPECT_TRUE(device.Plug());
    EXPECT_EQ(boot.OfType(UHID_CREATE2).size(), 2u);
}
