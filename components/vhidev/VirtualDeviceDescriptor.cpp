#include "VirtualDeviceDescriptor.h"

namespace vhidev {

namespace {

// clang-format off
const std::uint8_t kDescriptor[] = {
    // Vendor collection: output report 5 of 63 bytes (64 with the id), the program's packet.
    0x06, 0x00, 0xFF,       // Usage Page (0xFF00)
    0x09, 0x01,             // Usage (0x01)
    0xA1, 0x01,             // Collection (Application)
    0x85, kPacketReport,    //   Report ID (5)
    0x15, 0x00,             //   Logical Minimum (0)
    0x26, 0xFF, 0x00,       //   Logical Maximum (255)
    0x75, 0x08,             //   Report Size (8)
    0x95, 0x3F,             //   Report Count (63)
    0x09, 0x01,             //   Usage (0x01)
    0x91, 0x02,             //   Output (Data, Variable, Absolute)
    0xC0,                   // End Collection

    // Keyboard: a reserved byte, then one bit per usage 0-255 of the keyboard page.
    0x05, 0x01,             // Usage Page (Generic Desktop)
    0x09, 0x06,             // Usage (Keyboard)
    0xA1, 0x01,             // Collection (Application)
    0x85, kKeyboardReport,  //   Report ID (1)
    0x75, 0x08,             //   Report Size (8)
    0x95, 0x01,             //   Report Count (1)
    0x81, 0x01,             //   Input (Constant)
    0x05, 0x07,             //   Usage Page (Keyboard)
    0x19, 0x00,             //   Usage Minimum (0)
    0x2A, 0xFF, 0x00,       //   Usage Maximum (255)
    0x15, 0x00,             //   Logical Minimum (0)
    0x25, 0x01,             //   Logical Maximum (1)
    0x75, 0x01,             //   Report Size (1)
    0x96, 0x00, 0x01,       //   Report Count (256)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0xC0,                   // End Collection

    // Mouse: eight buttons, relative X, Y and wheel.
    0x05, 0x01,             // Usage Page (Generic Desktop)
    0x09, 0x02,             // Usage (Mouse)
    0xA1, 0x01,             // Collection (Application)
    0x85, kMouseReport,     //   Report ID (2)
    0x09, 0x01,             //   Usage (Pointer)
    0xA1, 0x00,             //   Collection (Physical)
    0x05, 0x09,             //     Usage Page (Button)
    0x19, 0x01,             //     Usage Minimum (1)
    0x29, 0x08,             //     Usage Maximum (8)
    0x15, 0x00,             //     Logical Minimum (0)
    0x25, 0x01,             //     Logical Maximum (1)
    0x75, 0x01,             //     Report Size (1)
    0x95, 0x08,             //     Report Count (8)
    0x81, 0x02,             //     Input (Data, Variable, Absolute)
    0x05, 0x01,             //     Usage Page (Generic Desktop)
    0x09, 0x30,             //     Usage (X)
    0x09, 0x31,             //     Usage (Y)
    0x09, 0x38,             //     Usage (Wheel)
    0x15, 0x81,             //     Logical Minimum (-127)
    0x25, 0x7F,             //     Logical Maximum (127)
    0x75, 0x08,             //     Report Size (8)
    0x95, 0x03,             //     Report Count (3)
    0x81, 0x06,             //     Input (Data, Variable, Relative)
    0xC0,                   //   End Collection
    0xC0,                   // End Collection

    // Consumer control: one usage at a time, 0 = nothing pressed.
    0x05, 0x0C,             // Usage Page (Consumer)
    0x09, 0x01,             // Usage (Consumer Control)
    0xA1, 0x01,             // Collection (Application)
    0x85, kConsumerReport,  //   Report ID (3)
    0x19, 0x00,             //   Usage Minimum (0)
    0x2A, 0xFF, 0x03,       //   Usage Maximum (0x3FF)
    0x15, 0x00,             //   Logical Minimum (0)
    0x26, 0xFF, 0x03,       //   Logical Maximum (0x3FF)
    0x75, 0x10,             //   Report Size (16)
    0x95, 0x01,             //   Report Count (1)
    0x81, 0x00,             //   Input (Data, Array, Absolute)
    0xC0,                   // End Collection

    // System control: one usage of 0x81-0xB7 at a time; 0 lies outside and means none.
    0x05, 0x01,             // Usage Page (Generic Desktop)
    0x09, 0x80,             // Usage (System Control)
    0xA1, 0x01,             // Collection (Application)
    0x85, kSystemReport,    //   Report ID (4)
    0x19, 0x81,             //   Usage Minimum (0x81)
    0x29, 0xB7,             //   Usage Maximum (0xB7)
    0x16, 0x81, 0x00,       //   Logical Minimum (0x81)
    0x26, 0xB7, 0x00,       //   Logical Maximum (0xB7)
    0x75, 0x10,             //   Report Size (16)
    0x95, 0x01,             //   Report Count (1)
    0x81, 0x00,             //   Input (Data, Array, Absolute)
    0xC0,                   // End Collection
};
// clang-format on

} // namespace

const std::uint8_t* ReportDescriptor()
{
    return kDescriptor;
}

std::size_t ReportDescriptorSize()
{
    return sizeof kDescriptor;
}

} // namespace vhidev
