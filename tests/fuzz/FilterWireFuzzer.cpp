// libFuzzer target: the capture daemon's request reader (and the program's reply reader).
// Every byte on the socket comes from another process; the decoder must cut any stream into
// valid messages or stop with Error, whatever the chunking, and never hand on a payload
// beyond the limits.
#include "shared/FilterWireProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the side decoding (bit 7) and the size of the chunks read (like recv).
    const bool daemon = (data[0] & 0x80) == 0;
    const size_t chunk = 1 + (data[0] & 0x7F) * 37;
    ++data;
    --size;
    using filterwire::StreamDecoder;
    StreamDecoder decoder(daemon ? StreamDecoder::Side::Daemon : StreamDecoder::Side::Client);
    filterwire::Header h;
    std::vector<uint8_t> payload;
    for (size_t at = 0; at < size; at += chunk) {
        decoder.Feed(data + at, at + chunk <= size ? chunk : size - at);
        for (;;) {
            const auto r = decoder.Next(h, payload);
            if (r == StreamDecoder::Result::Error)
                return 0;
            if (r == StreamDecoder::Result::NeedMore)
                break;
            const bool valid = daemon ? filterwire::ValidateFromClient(h) : filterwire::ValidateFromDaemon(h);
            if (!valid || payload.size() != h.length || payload.size() > filterwire::kMaxInputLength)
                std::abort();
            if (daemon && h.code == filterwire::kCodeSetCaptureList) {
                std::vector<uint32_t> codes;
                if (filterwire::DecodeCaptureList(payload.data(), payload.size(), codes)
                    && codes.size() > filterwire::kCaptureListEntries)
                    std::abort();
            }
            if (!daemon && payload.size() == filterwire::kKeyEventBytes)
                (void)filterwire::DecodeKeyEvent(payload.data());
        }
        // The reader takes messages until NeedMore after every read: never more buffered
        // than one unfinished message and one read.
        if (decoder.Buffered() > filterwire::kHeaderSize + filterwire::kMaxInputLength + chunk)
            std::abort();
    }
    return 0;
}
