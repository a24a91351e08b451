#include "shared/FilterWireProtocol.h"

#include <gtest/gtest.h>

using namespace filterwire;

TEST(FilterWireProtocol, HeaderRoundTripAndLayout) {
    auto msg = RequestMessage(7, kCodeSetCaptureList, "\x01\x02\x03\x04", 4, 0);
    ASSERT_EQ(msg.size(), kHeaderSize + 4);
    // magic "KFLT", kind 3, status 0, seq 7, code, length 4, output 0, then the input
    const uint8_t expected[] = {'K', 'F', 'L', 'T', 3, 0, 0, 0, 7, 0, 0, 0, 0x00, 0xA0, 0x22, 0x00,
                                4,   0,   0,   0,   0, 0, 0, 0, 1, 2, 3, 4};
    ASSERT_EQ(std::vector<uint8_t>(expected, expected + sizeof expected), msg);
    Header h = DecodeHeader(msg.data());
    EXPECT_TRUE(ValidateFromClient(h));
    EXPECT_EQ(h.kind, Kind::Request);
    EXPECT_EQ(h.seq, 7u);
    EXPECT_EQ(h.code, kCodeSetCaptureList);
}

TEST(FilterWireProtocol, RequiredAccessFollowsTheCodes) {
    EXPECT_EQ(RequiredAccess(kCodeSetCaptureList), kAccessWrite);
    EXPECT_EQ(RequiredAccess(kCodeResetEvents), kAccessRead);
    EXPECT_EQ(RequiredAccess(kCodeBeginMonitor), kAccessRead);
    EXPECT_EQ(RequiredAccess(kCodeZeroWord), kAccessRead);
    EXPECT_EQ(RequiredAccess(kCodeWaitEvent), kAccessRead);
}

TEST(FilterWireProtocol, DaemonRejectsHostileHeaders) {
    struct Case {
        const char* what;
        Header h;
    };
    Header ok;
    ok.kind = Kind::Request;
    ok.seq = 1;
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        Header h = ok;
        change(h);
        cases.push_back({what, h});
    };
    add("bad magic", [](Header& h) { h.magic = 0; });
    add("input too long", [](Header& h) { h.length = kMaxInputLength + 1; });
    add("output too long", [](Header& h) { h.outputLength = kMaxOutputLength + 1; });
    add("seq zero", [](Header& h) { h.seq = 0; });
    add("reply kind from a client", [](Header& h) { h.kind = Kind::Reply; });
    add("unknown kind", [](Header& h) { h.kind = Kind(99); });
    add("cancel with payload", [](Header& h) { h.kind = Kind::Cancel; h.length = 4; });
    add("hello with seq", [](Header& h) { h.kind = Kind::Hello; });
    add("status set", [](Header& h) { h.status = Status::Busy; });
    EXPECT_TRUE(ValidateFromClient(ok));
    for (const Case& c : cases) EXPECT_FALSE(ValidateFromClient(c.h)) << c.what;
}

TEST(FilterWireProtocol, ReplyIsCutToTheOutputBuffer) {
    Header request = DecodeHeader(RequestMessage(3, kCodeWaitEvent, nullptr, 0, 2).data());
    uint8_t event[4] = {1, 2, 3, 4};
    auto reply = ReplyMessage(request, Status::Ok, event, 4);
    Header h = DecodeHeader(reply.data());
    EXPECT_TRUE(ValidateFromDaemon(h));
    EXPECT_EQ(h.length, 2u);
    EXPECT_EQ(h.seq, 3u);
    EXPECT_EQ(reply.size(), kHeaderSize + 2);
}

TEST(FilterWireProtocol, DecoderSplitsAStreamFedByteByByte) {
    std::vector<uint8_t> stream;
    for (uint32_t seq = 1; seq <= 3; ++seq) {
        auto m = RequestMessage(seq, kCodeZeroWord, "\0\0\0\0", 4, 0);
        stream.insert(stream.end(), m.begin(), m.end());
    }
    auto c = CancelMessage(2);
    stream.insert(stream.end(), c.begin(), c.end());

    StreamDecoder decoder(StreamDecoder::Side::Daemon);
    std::vector<Header> got;
    Header h;
    std::vector<uint8_t> payload;
    for (uint8_t b : stream) {
        decoder.Feed(&b, 1);
        for (;;) {
            auto r = decoder.Next(h, payload);
            ASSERT_NE(r, StreamDecoder::Result::Error);
            if (r == StreamDecoder::Result::NeedMore) break;
            got.push_back(h);
        }
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].seq, 3u);
    EXPECT_EQ(got[3].kind, Kind::Cancel);
    EXPECT_EQ(decoder.Buffered(), 0u);
}

TEST(FilterWireProtocol, DecoderStopsAtAnOversizedHeaderBeforeItsPayloadArrives) {
    Header h;
    h.kind = Kind::Request;
    h.seq = 1;
    h.length = 0x7FFFFFFF;
    uint8_t bytes[kHeaderSize];
    EncodeHeader(h, bytes);
    StreamDecoder decoder(StreamDecoder::Side::Daemon);
    decoder.Feed(bytes, sizeof bytes);
    Header out;
    std::vector<uint8_t> payload;
    EXPECT_EQ(decoder.Next(out, payload), StreamDecoder::Result::Error);
}

TEST(FilterWireProtocol, KeyEventAndCaptureEntry) {
    uint8_t bytes[4];
    EncodeKeyEvent({0x0192, 0x0C, true}, bytes);
    EXPECT_EQ(bytes[0], 0x92);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x0C);
    EXPECT_EQ(bytes[3], 0x01);
    bytes[3] = 0xFE; // only bit 0 counts
    KeyEvent e = DecodeKeyEvent(bytes);
    EXPECT_FALSE(e.pressed);
    EXPECT_EQ(e.usage, 0x0192);

    uint8_t entry[4];
    EncodeCaptureEntry(0x000C0192, entry);
    EXPECT_EQ(std::vector<uint8_t>(entry, entry + 4), (std::vector<uint8_t>{0x92, 0x00, 0x0C, 0x02}));

    std::vector<uint8_t> list(kCaptureListBytes, 0);
    std::memcpy(list.data() + 8, entry, 4);
    std::vector<uint32_t> codes;
    ASSERT_TRUE(DecodeCaptureList(list.data(), list.size(), codes));
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x000C0092}));
    EXPECT_TRUE(DecodeCaptureList(list.data(), kCaptureClearBytes, codes));
    EXPECT_FALSE(DecodeCaptureList(list.data(), 12, codes));
}

TEST(FilterWireProtocol, TimedKeyEventsCarryTheirTimeAndOtherLengthsAreRefused)
{
    KeyEvent in;
    in.usage = 0x0192;
    in.page = 0x0C;
    in.pressed = true;
    in.timeUs = 0x0123456789ABCDEFull;
    uint8_t bytes[kTimedKeyEventBytes];
    EncodeTimedKeyEvent(in, bytes);
    KeyEvent out;
    ASSERT_TRUE(DecodeKeyEvent(bytes, kTimedKeyEventBytes, out));
    EXPECT_EQ(std::make_tuple(out.usage, out.page, out.pressed, out.timeUs),
              std::make_tuple(in.usage, in.page, in.pressed, in.timeUs));
    ASSERT_TRUE(DecodeKeyEvent(bytes, kKeyEventBytes, out)); // an older daemon's reply: no time
    EXPECT_EQ(out.timeUs, 0u);
    EXPECT_EQ(out.usage, 0x0192);
    for (size_t length : {size_t(0), size_t(3), size_t(8), size_t(13)})
        EXPECT_FALSE(DecodeKeyEvent(bytes, length, out)) << length;
}
