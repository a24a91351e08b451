#pragma once

// Where vhidev listens for the program's writer lease (see components/vhidev/WriterWatch.h).
// The environment variable, when set and not empty, replaces the path for both sides.
namespace vdevlease {

inline constexpr char kDefaultSocketPath[] = "/run/kbcompanion/vhidev.sock";
inline constexpr char kSocketPathVariable[] = "KBCOMPANION_VHIDEV_SOCKET";

} // namespace vdevlease
