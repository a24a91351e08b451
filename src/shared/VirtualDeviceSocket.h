#pragma once

// The writer lease on the virtual device (see components/vhidev/WriterWatch.h): a Unix stream
// connection to vhidev. vhidev answers a new connection with one byte, and closes it unless
// the answer is kAccepted; the holder then sends the program's packets (VirtualDevicePacket.h)
// on it, and vhidev turns each into the virtual device's input report. When the lease ends,
// vhidev releases every key its holder sent. The environment variable, when set and not empty,
// replaces the socket path for both sides.
namespace vdevlease {

inline constexpr char kDefaultSocketPath[] = "/run/kbcompanion/vhidev.sock";
inline constexpr char kSocketPathVariable[] = "KBCOMPANION_VHIDEV_SOCKET";

inline constexpr char kAccepted = 'A'; // this connection holds the lease
inline constexpr char kRefused = 'R';  // the peer is not root nor the user at the keyboard's seat
inline constexpr char kBusy = 'B';     // another process holds the lease

} // namespace vdevlease
