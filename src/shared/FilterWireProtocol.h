#pragma once

// The wire format between the program's filter channel and the capture daemon (vhidflt),
// spoken over a Unix stream socket. Both sides include this one header; it needs nothing but
// the C++ standard library. docs/filter-protocol.md describes the conversation in prose.
//
// Every message is a 24-byte header followed by `length` payload bytes. All integers are
// little-endian. One connection stands for one open handle of the control device: the client
// opens it with a Hello naming its access word and then sends Requests (and Cancels); the daemon
// answers the Hello with a HelloReply and every Request with exactly one Reply carrying the
// request's sequence number. A Request either completes (status Ok) or is refused, or, when the
// client cancels it while it is still pending, is answered with status Cancelled. The client
// numbers its requests 1, 2, 3, ... on each connection and takes a Reply only for the sequence
// number it is waiting for, so a cancelled or abandoned request can never complete a later one.
//
// The daemon treats every byte as hostile: a header that fails ValidateFromClient, or a payload
// over the limits below, ends the connection.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace filterwire {

// Where the daemon listens. The environment variable, when set and not empty, replaces the
// path for both sides (tests and development setups use it).
inline constexpr char kDefaultSocketPath[] = "/run/kbcompanion/vhidflt.sock";
inline constexpr char kSocketPathVariable[] = "KBCOMPANION_VHIDFLT_SOCKET";

inline constexpr uint32_t kMagic = 0x544C464Bu; // "KFLT" as bytes on the wire
inline constexpr uint32_t kProtocolVersion = 1;
inline constexpr size_t kHeaderSize = 24;

// Access word bits of the control device.
inline constexpr uint32_t kAccessRead = 0x80000000u;
inline constexpr uint32_t kAccessWrite = 0x40000000u;
inline constexpr uint32_t kAccessReadWrite = 0xC0000000u;

// Control request codes (device type 0x22, buffered; bits 14-15 give the access needed).
inline constexpr uint32_t kCodeSetCaptureList = 0x0022A000u; // write; input: capture list
inline constexpr uint32_t kCodeResetEvents = 0x00226008u;    // read; no data; drop queued key events
inline constexpr uint32_t kCodeBeginMonitor = 0x0022600Cu;   // read; no data; a monitor is about to wait
inline constexpr uint32_t kCodeZeroWord = 0x00226010u;       // read; input: 4 bytes, value 0; forget held keys
inline constexpr uint32_t kCodeWaitEvent = 0x00226044u;      // read; output: one key event, stays pending
// read; input: 4 bytes, 1 or 0. While on, and only while the connection that asked lives, the
// daemon also reports the keys it passes to the system (they still reach the system). Daemons
// that predate it answer Invalid.
inline constexpr uint32_t kCodeReportAllKeys = 0x00226014u;

// Size limits, enforced by both sides.
inline constexpr uint32_t kMaxInputLength = 1024;   // request payload
inline constexpr uint32_t kMaxOutputLength = 64;    // output buffer a request may name, reply payload
inline constexpr uint32_t kMaxPendingRequests = 8;  // per connection; more are answered Busy
inline constexpr uint32_t kMaxQueuedEvents = 64;    // per daemon, while no event request waits

// The capture list: 256 entries of 4 bytes; 256 zero bytes clear it.
inline constexpr size_t kCaptureListEntries = 256;
inline constexpr size_t kCaptureListBytes = 1024;
inline constexpr size_t kCaptureClearBytes = 256;
inline constexpr uint8_t kCaptureEntryMarker = 0x02;

inline constexpr size_t kKeyEventBytes = 4;
// A wait-event request whose output buffer holds this many bytes gets the event's time too.
inline constexpr size_t kTimedKeyEventBytes = 12;

enum class Kind : uint16_t {
    Hello = 1,      // client → daemon: code = access word, seq 0, no payload
    HelloReply = 2, // daemon → client: code = protocol version, status Ok or Refused, no payload
    Request = 3,    // client → daemon: code, seq, payload = input, outputLength = output buffer size
    Reply = 4,      // daemon → client: code and seq of the request, status, payload = output
    Cancel = 5,     // client → daemon: seq of the request to cancel, no payload
};

enum class Status : uint16_t {
    Ok = 0,
    Cancelled = 1,     // the client cancelled the request while it was pending
    Invalid = 2,       // unknown code or input of the wrong size
    AccessDenied = 3,  // the connection's access word lacks the access the code needs
    Busy = 4,          // more than kMaxPendingRequests pending on this connection
    Refused = 5,       // HelloReply: this peer may not use the daemon
};

struct Header {
    uint32_t magic = kMagic;
    Kind kind = Kind::Request;
    Status status = Status::Ok;
    uint32_t seq = 0;
    uint32_t code = 0;
    uint32_t length = 0;       // payload bytes that follow the header
    uint32_t outputLength = 0; // Request: output buffer size; Reply: equals length
};

// Access bits a request code needs (from bits 14-15 of the code).
inline constexpr uint32_t RequiredAccess(uint32_t code) {
    uint32_t bits = (code >> 14) & 3u;
    return ((bits & 1u) ? kAccessRead : 0u) | ((bits & 2u) ? kAccessWrite : 0u);
}

inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void EncodeHeader(const Header& h, uint8_t out[kHeaderSize]) {
    PutU32(out + 0, h.magic);
    PutU16(out + 4, uint16_t(h.kind));
    PutU16(out + 6, uint16_t(h.status));
    PutU32(out + 8, h.seq);
    PutU32(out + 12, h.code);
    PutU32(out + 16, h.length);
    PutU32(out + 20, h.outputLength);
}

inline Header DecodeHeader(const uint8_t in[kHeaderSize]) {
    Header h;
    h.magic = GetU32(in + 0);
    h.kind = Kind(GetU16(in + 4));
    h.status = Status(GetU16(in + 6));
    h.seq = GetU32(in + 8);
    h.code = GetU32(in + 12);
    h.length = GetU32(in + 16);
    h.outputLength = GetU32(in + 20);
    return h;
}

// A header the daemon may act on. Anything else ends the connection.
inline bool ValidateFromClient(const Header& h) {
    if (h.magic != kMagic || h.status != Status::Ok) return false;
    switch (h.kind) {
    case Kind::Hello:
        return h.seq == 0 && h.length == 0 && h.outputLength == 0;
    case Kind::Request:
        return h.seq != 0 && h.length <= kMaxInputLength && h.outputLength <= kMaxOutputLength;
    case Kind::Cancel:
        return h.seq != 0 && h.length == 0 && h.outputLength == 0;
    default:
        return false;
    }
}

// A header the client may act on. Anything else ends the connection.
inline bool ValidateFromDaemon(const Header& h) {
    if (h.magic != kMagic) return false;
    switch (h.kind) {
    case Kind::HelloReply:
        return h.length == 0 && h.outputLength == 0;
    case Kind::Reply:
        return h.seq != 0 && h.length <= kMaxOutputLength && h.outputLength == h.length &&
               uint16_t(h.status) <= uint16_t(Status::Busy);
    default:
        return false;
    }
}

// One whole message: header and payload, ready to write.
inline std::vector<uint8_t> EncodeMessage(const Header& h, const void* payload = nullptr) {
    std::vector<uint8_t> out(kHeaderSize + h.length);
    EncodeHeader(h, out.data());
    if (h.length && payload) std::memcpy(out.data() + kHeaderSize, payload, h.length);
    return out;
}

inline std::vector<uint8_t> HelloMessage(uint32_t access) {
    Header h;
    h.kind = Kind::Hello;
    h.code = access;
    return EncodeMessage(h);
}

inline std::vector<uint8_t> HelloReplyMessage(Status status) {
    Header h;
    h.kind = Kind::HelloReply;
    h.status = status;
    h.code = kProtocolVersion;
    return EncodeMessage(h);
}

inline std::vector<uint8_t> RequestMessage(uint32_t seq, uint32_t code, const void* input, uint32_t inputLength,
                                           uint32_t outputLength) {
    Header h;
    h.kind = Kind::Request;
    h.seq = seq;
    h.code = code;
    h.length = input ? inputLength : 0;
    h.outputLength = outputLength;
    return EncodeMessage(h, input);
}

inline std::vector<uint8_t> CancelMessage(uint32_t seq) {
    Header h;
    h.kind = Kind::Cancel;
    h.seq = seq;
    return EncodeMessage(h);
}

// A reply never carries more than the request's output buffer holds.
inline std::vector<uint8_t> ReplyMessage(const Header& request, Status status, const void* output = nullptr,
                                         uint32_t outputLength = 0) {
    Header h;
    h.kind = Kind::Reply;
    h.seq = request.seq;
    h.code = request.code;
    h.status = status;
    uint32_t n = output ? outputLength : 0;
    if (n > request.outputLength) n = request.outputLength;
    if (n > kMaxOutputLength) n = kMaxOutputLength;
    h.length = n;
    h.outputLength = n;
    return EncodeMessage(h, output);
}

// Cuts a byte stream into messages. Feed what was read, then take messages until NeedMore.
// Error means the peer broke the protocol: close the connection.
class StreamDecoder {
public:
    enum class Result { NeedMore, Message, Error };
    enum class Side { Daemon, Client }; // which side is decoding

    explicit StreamDecoder(Side side) : side_(side) {}

    void Feed(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        buffer_.insert(buffer_.end(), p, p + n);
    }

    Result Next(Header& header, std::vector<uint8_t>& payload) {
        if (buffer_.size() - offset_ < kHeaderSize) return Compact(Result::NeedMore);
        Header h = DecodeHeader(buffer_.data() + offset_);
        bool valid = side_ == Side::Daemon ? ValidateFromClient(h) : ValidateFromDaemon(h);
        if (!valid) return Result::Error;
        if (buffer_.size() - offset_ < kHeaderSize + h.length) return Compact(Result::NeedMore);
        const uint8_t* body = buffer_.data() + offset_ + kHeaderSize;
        payload.assign(body, body + h.length);
        header = h;
        offset_ += kHeaderSize + h.length;
        return Result::Message;
    }

    size_t Buffered() const { return buffer_.size() - offset_; }

private:
    Result Compact(Result r) {
        if (offset_) {
            buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(offset_));
            offset_ = 0;
        }
        return r;
    }

    Side side_;
    std::vector<uint8_t> buffer_;
    size_t offset_ = 0;
};

// The 4-byte key event: usage (16 bits LE), page (low 8 bits), flags (bit 0 = pressed).
struct KeyEvent {
    uint16_t usage = 0;
    uint8_t page = 0;
    bool pressed = false;
    uint64_t timeUs = 0; // when the kernel saw it, microseconds on CLOCK_MONOTONIC; 0 unknown
};

inline void EncodeKeyEvent(const KeyEvent& e, uint8_t out[kKeyEventBytes]) {
    PutU16(out, e.usage);
    out[2] = e.page;
    out[3] = e.pressed ? 1 : 0;
}

inline KeyEvent DecodeKeyEvent(const uint8_t in[kKeyEventBytes]) {
    KeyEvent e;
    e.usage = GetU16(in);
    e.page = in[2];
    e.pressed = (in[3] & 1) != 0;
    return e;
}

// The timed form: the 4-byte event, then its time (64 bits little-endian).
inline void EncodeTimedKeyEvent(const KeyEvent& e, uint8_t out[kTimedKeyEventBytes]) {
    EncodeKeyEvent(e, out);
    PutU32(out + 4, uint32_t(e.timeUs));
    PutU32(out + 8, uint32_t(e.timeUs >> 32));
}

// An event reply of either form; false for any other length.
inline bool DecodeKeyEvent(const uint8_t* in, size_t length, KeyEvent& e) {
    if (length != kKeyEventBytes && length != kTimedKeyEventBytes) return false;
    e = DecodeKeyEvent(in);
    if (length == kTimedKeyEventBytes) e.timeUs = uint64_t(GetU32(in + 4)) | (uint64_t(GetU32(in + 8)) << 32);
    return true;
}

// Capture list entry for a key code (page << 16 | usage): usage bits 8-15 are not carried.
inline void EncodeCaptureEntry(uint32_t keyCode, uint8_t out[4]) {
    out[0] = uint8_t(keyCode);
    out[1] = 0;
    out[2] = uint8_t(keyCode >> 16);
    out[3] = kCaptureEntryMarker;
}

// The key codes a capture-list input names, in order. An entry whose last byte is not the
// marker is unused. Input of any other length than 1024 or 256 bytes is invalid (false).
inline bool DecodeCaptureList(const uint8_t* in, size_t length, std::vector<uint32_t>& keyCodes) {
    keyCodes.clear();
    if (length != kCaptureListBytes && length != kCaptureClearBytes) return false;
    for (size_t i = 0; i + 4 <= length; i += 4) {
        if (in[i + 3] != kCaptureEntryMarker) continue;
        keyCodes.push_back((uint32_t(in[i + 2]) << 16) | in[i]);
    }
    return true;
}

} // namespace filterwire
