// A part reset in special bootstrap mode: the boot ROM and its vectors in
// the map, the serial loader's set-up, break, rate choice, load, echo and
// idle end, the jump into RAM or EEPROM, interrupts through the
// pseudo-vectors, the special mode's writable bits until SMOD is cleared,
// and resets during and after the load.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mcu_fixture.h"
#include "sim11/bootloader.h"
#include "sim11/monitor.h"

namespace sim11::test {
namespace {

// One character of ten bits: E/16/4/4 (7812 baud) and E/16/13/8 (1200
// baud) per bit.
constexpr uint64_t kFast = 4 * 4 * 16 * 10;
constexpr uint64_t kSlow = 13 * 8 * 16 * 10;
// The loader's polling loops: an E9's counted wait, the plain BRCLR loops.
constexpr uint64_t kE9Pass = 19, kBitPass = 7;
// From the pass that sees RDRF to the echo's write into SCDR: BRSET out of
// the loop 7, LDAA SCDR 4, STAA $00,Y 5, BRCLR on TDRE 7, STAA SCDR 4.
constexpr uint64_t kToEcho = 7 + 4 + 5 + 7 + 4;
// From that pass to the first pass of an E9's next wait: the echo, INY 4,
// CPY 5, BNE 3, LDX TOC1 5.
constexpr uint64_t kToNextWait = kToEcho + 4 + 5 + 3 + 5;
// The intercharacter delays of AN1060: 539 and 3504 passes of 19 cycles.
constexpr uint64_t kFastDelay = 10241, kSlowDelay = 66576;

struct Boot : McuFixture {
  Bootloader loader{mcu};
  std::vector<std::pair<uint16_t, uint64_t>> sent;  // frames sent, with their ends

  explicit Boot(const ChipProfile& profile = ProfileE9())
      : McuFixture(profile, OperatingMode::kBootstrap) {
    mcu.sci.SetObserver([this](uint16_t data, uint64_t clock) { sent.emplace_back(data, clock); });
    loader.Install();
  }
  // Frames back to back from `start`, each `frame` cycles: when each one's
  // RDRF sets.
  std::vector<uint64_t> Send(uint64_t start, const std::vector<uint8_t>& bytes,
                             uint64_t frame = kFast) {
    std::vector<uint64_t> ends;
    for (uint8_t b : bytes) {
      mcu.SciFrameAt(start, b);
      start += frame;
      ends.push_back(start);
    }
    return ends;
  }
  // Runs until PC reaches `at`, or to `limit`.
  Stop RunTo(uint16_t at, uint64_t limit) {
    chip.AddStopAddress(at);
    const Stop stop = chip.Run(limit);
    chip.ClearStopAddresses();
    return stop;
  }
  uint16_t Reg16(uint8_t offset) {
    const uint8_t hi = Reg(offset);
    return static_cast<uint16_t>(hi << 8 | Reg(static_cast<uint8_t>(offset + 1)));
  }
  std::vector<uint8_t> Echoes() const {
    std::vector<uint8_t> v;
    for (const auto& s : sent) v.push_back(static_cast<uint8_t>(s.first));
    return v;
  }
};

// A program for RAM that sends '!' once TDRE is set and then waits:
// LDAA SCSR; BPL *-3; LDAA #'!'; STAA SCDR; BRA *.
const std::vector<uint8_t> kSendBang = {0xB6, 0x10, 0x2E, 0x2A, 0xFB, 0x86, '!',
                                        0xB7, 0x10, 0x2F, 0x20, 0xFE};

std::vector<uint8_t> Image(size_t size, const std::vector<uint8_t>& program) {
  std::vector<uint8_t> image = program;
  for (size_t i = image.size(); i < size; ++i) image.push_back(static_cast<uint8_t>(i * 7 + 3));
  return image;
}

TEST(Bootloader, TheBootRomHoldsTheVectorsAndTheResetEntersIt) {
  for (const ChipProfile* p : {&ProfileE9(), &ProfileA8()}) {
    SCOPED_TRACE(p->name);
    Boot b(*p);
    EXPECT_EQ(b.chip.Regs().pc, Bootloader::kRomStart);
    EXPECT_EQ(b.chip.Regs().sp, p->ramSize - 1);
    EXPECT_EQ(b.chip.KindAt(0xBF3F), MemoryKind::kNone);
    EXPECT_EQ(b.chip.KindAt(0xBF40), MemoryKind::kRom);
    EXPECT_EQ(b.chip.KindAt(0xBFFF), MemoryKind::kRom);
    EXPECT_EQ(b.Peek16(0xBFFE), 0xBF40);
    // Every other vector into the monitor's pseudo-vector table.
    for (uint16_t v = 0xFFD6; v <= 0xFFFC; v += 2) {
      EXPECT_EQ(b.Peek16(static_cast<uint16_t>(v - 0x4000)), PseudoVectorOf(v)) << v;
      EXPECT_EQ(b.chip.VectorAddress(v), v - 0x4000);
    }
    EXPECT_EQ(b.Peek16(0xBFD6), 0x00C4);
    EXPECT_EQ(b.Peek16(0xBFFA), 0x00FA);
    EXPECT_EQ(b.Peek16(0xFFFE), 0xFFFF) << "the part's own ROM, empty";
    // The mask ROM takes no load; the rest of the single-chip map does.
    EXPECT_FALSE(b.chip.Load(0xBFC0, 0x12));
    EXPECT_EQ(b.chip.Peek(0xBFC0), 0xFF);
    EXPECT_FALSE(b.chip.Load(0x4000, 0x12));
    EXPECT_TRUE(b.chip.Load(0xB600, 0x12));
    EXPECT_EQ(b.Reg(reg::kHprio), 0xC5) << "RBOOT, SMOD, PSEL = IRQ";
    EXPECT_EQ(b.Reg(reg::kTest1), 0x08) << "DISR";
    EXPECT_TRUE(b.chip.SpecialMode());
    // A second reset enters the loader again.
    b.chip.Regs().pc = 0x1234;
    b.chip.Reset();
    EXPECT_EQ(b.chip.Regs().pc, 0xBF40);
  }
}

TEST(Bootloader, TheSetUpRunsTheSciAt7812BaudAndSendsOneBreak) {
  for (const ChipProfile* p : {&ProfileE9(), &ProfileA8()}) {
    SCOPED_TRACE(p->name);
    Boot b(*p);
    const bool e9 = p == &ProfileE9();
    b.chip.Run(1);
    EXPECT_EQ(b.chip.Cycles(), e9 ? 40u : 32u);
    EXPECT_EQ(b.Reg(reg::kBaud), 0xA2);
    EXPECT_EQ(b.loader.Baud(), 0xA2);
    EXPECT_EQ(b.mcu.sci.BitCycles(), 256u) << "E/256";
    EXPECT_EQ(b.Reg(reg::kSpcr) & 0x20, 0x20) << "port D wired-OR";
    EXPECT_EQ(b.Reg(reg::kSccr2), 0x0D) << "TE RE, SBK";
    // An E9 keeps its intercharacter delay in TOC1.
    EXPECT_EQ(b.Reg16(reg::kToc1), e9 ? 539 : 0xFFFF);
    // The preamble from the TE write (cycle 25) to 2585, then the break.
    b.chip.Run(2580);
    EXPECT_EQ(b.Reg(reg::kSccr2), 0x0D);
    EXPECT_FALSE(b.mcu.sci.SendingBreak(b.chip.Clock()));
    b.chip.Run(2600);
    EXPECT_TRUE(b.mcu.sci.SendingBreak(b.chip.Clock()));
    EXPECT_EQ(b.Reg(reg::kSccr2), 0x0C) << "SBK cleared once the break is on the line";
    b.chip.Run(2585 + kFast + 1);
    EXPECT_FALSE(b.mcu.sci.SendingBreak(b.chip.Clock()));
    EXPECT_EQ(b.loader.State(), Bootloader::Phase::kSync);
    EXPECT_EQ(b.chip.Regs().pc, 0xBF42);
    EXPECT_TRUE(b.sent.empty()) << "a break is no data";
  }
}

struct LoadCase {
  const ChipProfile* profile;
  uint64_t pass;
};

TEST(Bootloader, AFullLoadStoresAndEchoesEveryByteThenRunsIt) {
  for (const LoadCase& c : {LoadCase{&ProfileE9(), kE9Pass}, LoadCase{&ProfileA8(), kBitPass}}) {
    SCOPED_TRACE(c.profile->name);
    Boot b(*c.profile);
    const std::vector<uint8_t> image = Image(c.profile->ramSize, kSendBang);
    std::vector<uint8_t> stream = {0xFF};
    stream.insert(stream.end(), image.begin(), image.end());
    const std::vector<uint64_t> rdrf = b.Send(6000, stream);
    const Stop stop = b.RunTo(0x0000, 10'000'000);
    ASSERT_EQ(stop.reason, StopReason::kAddress);
    const uint64_t jump = b.chip.Cycles();
    EXPECT_EQ(b.loader.State(), Bootloader::Phase::kStarted);
    EXPECT_EQ(b.loader.Loaded(), c.profile->ramSize);
    for (size_t i = 0; i < image.size(); ++i) {
      ASSERT_EQ(b.chip.Peek(static_cast<uint16_t>(i)), image[i]) << i;
      ASSERT_TRUE(b.chip.IsDefined(static_cast<uint16_t>(i))) << i;
    }
    EXPECT_EQ(b.chip.Regs().y, c.profile->ramSize);
    EXPECT_EQ(b.chip.Regs().sp, c.profile->ramSize - 1);
    // No more than it had RAM for: the jump follows the last byte.
    EXPECT_LT(jump, rdrf.back() + 100);
    // The program loaded runs and sends after the echoes.
    b.chip.Run(jump + 3 * kFast);
    b.mcu.sci.FinishSending();
    ASSERT_EQ(b.sent.size(), image.size() + 1);
    EXPECT_EQ(b.sent.back().first, '!');
    // Every byte but the $FF comes back, a frame after the loader writes it
    // (the pass seeing RDRF lies within one pass of it, an echo may wait
    // for the one before it by as much).
    for (size_t i = 0; i < image.size(); ++i) {
      ASSERT_EQ(b.sent[i].first, image[i]) << i;
      const uint64_t after = b.sent[i].second - rdrf[i + 1];
      ASSERT_GE(after, kToEcho + kFast) << i;
      ASSERT_LE(after, kToEcho + kFast + 2 * (c.pass - 1)) << i;
    }
  }
}

struct IdleCase {
  const char* what;
  uint8_t first;   // the first character as the sampler at 7812 baud got it
  uint64_t frame;  // the host's rate
  uint64_t delay;  // the loader's intercharacter delay
  bool inTime;     // the last byte's RDRF on the last pass's look, or just after
};

// An E9 ends the load when RDRF stays clear over its delay after a byte;
// a byte seen on the last pass still counts.
TEST(Bootloader, AnE9EndsTheLoadWhenTheLineStaysIdleFourCharacters) {
  const IdleCase cases[] = {
      {"7812, on the last look", 0xFF, kFast, kFastDelay, true},
      {"7812, just after", 0xFF, kFast, kFastDelay, false},
      {"1200, on the last look", 0xE0, kSlow, kSlowDelay, true},
      {"1200, just after", 0xE0, kSlow, kSlowDelay, false},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boot b;
    b.mcu.SciFrameAt(6000, c.first);
    // The host's $FF keeps the line for a frame at its own rate.
    const std::vector<uint64_t> rdrf = b.Send(6000 + c.frame, {0x11, 0x22, 0x33}, c.frame);
    b.chip.Run(rdrf.back() + 200);
    ASSERT_EQ(b.loader.Loaded(), 3);
    const uint64_t ends = b.loader.EndsAt();
    ASSERT_NE(ends, kForever);
    EXPECT_GE(ends - rdrf.back(), kToNextWait + c.delay);
    EXPECT_LE(ends - rdrf.back(), kToNextWait + c.delay + kE9Pass - 1);
    // Four characters of idle line: the delay covers them.
    EXPECT_GE(c.delay, 4 * c.frame);
    EXPECT_LT(c.delay, 4 * c.frame + kE9Pass);
    const uint64_t last = ends - kE9Pass + (c.inTime ? 0 : 1);
    b.mcu.SciFrameAt(last - c.frame, 0x44);
    const Stop stop = b.RunTo(0x0000, last + 4 * c.delay);
    ASSERT_EQ(stop.reason, StopReason::kAddress);
    EXPECT_EQ(b.loader.State(), Bootloader::Phase::kStarted);
    if (c.inTime) {
      EXPECT_EQ(b.loader.Loaded(), 4);
      EXPECT_EQ(b.chip.Peek(3), 0x44);
      EXPECT_GT(b.chip.Cycles(), last + c.delay) << "a new delay from the fourth byte";
    } else {
      EXPECT_EQ(b.loader.Loaded(), 3);
      EXPECT_FALSE(b.chip.IsDefined(3));
      EXPECT_EQ(b.chip.Cycles(), ends + 3) << "JMP $0000 after the last pass";
      EXPECT_EQ(b.chip.Regs().x, 0) << "the count ran out";
      EXPECT_EQ(b.chip.Regs().y, 3);
      EXPECT_EQ(b.Reg(reg::kScsr) & 0x20, 0x20) << "the late byte is the program's";
    }
  }
}

// The wait loop looks at RDRF once a pass: a byte is taken on the first
// pass at or after its RDRF, so its echo goes out from there.
TEST(Bootloader, TheWaitLoopSeesABytesRdrfOnTheNextPass) {
  for (const uint64_t offset : {0u, 1u, 18u, 19u}) {
    SCOPED_TRACE(offset);
    Boot b;
    const std::vector<uint64_t> rdrf = b.Send(6000, {0xFF, 0x11});
    b.chip.Run(rdrf.back() + 200);
    const uint64_t start = b.loader.EndsAt() - kFastDelay;  // the wait's first pass
    const uint64_t at = start + 200 * kE9Pass + offset;
    b.Send(at - kFast, {0x22});
    b.chip.Run(at + 2 * kFast);
    b.mcu.sci.FinishSending();
    ASSERT_EQ(b.Echoes(), (std::vector<uint8_t>{0x11, 0x22}));
    const uint64_t seen = start + (offset ? 201 : 200) * kE9Pass;
    EXPECT_EQ(b.sent[1].second, seen + kToEcho + kFast);
  }
}

TEST(Bootloader, AnFFAloneStartsWhatRamHeldWithoutStoring) {
  Boot b;
  b.Put(0x0000, {0x86, 0x5A, 0x97, 0x40, 0x20, 0xFE});  // LDAA #$5A; STAA $40; BRA *
  const uint64_t rdrf = b.Send(6000, {0xFF})[0];
  b.chip.Run(rdrf + 100);
  const uint64_t ends = b.loader.EndsAt();
  // The pass seeing the $FF within 7 cycles of it, then LDAA SCDR, the
  // tests, LDY and LDX TOC1: 28 cycles.
  EXPECT_GE(ends, rdrf + 28 + kFastDelay);
  EXPECT_LE(ends, rdrf + 28 + kFastDelay + kBitPass - 1);
  const Stop stop = b.RunTo(0x0000, ends + 100);
  ASSERT_EQ(stop.reason, StopReason::kAddress);
  EXPECT_EQ(b.chip.Cycles(), ends + 3);
  EXPECT_EQ(b.loader.Loaded(), 0);
  EXPECT_EQ(b.chip.Regs().y, 0);
  EXPECT_TRUE(b.sent.empty()) << "the $FF is not echoed";
  b.chip.Run(b.chip.Cycles() + 20);
  EXPECT_EQ(b.chip.Peek(0x40), 0x5A);
}

struct RateCase {
  const ChipProfile* profile;
  uint8_t first;
  uint8_t baud;
  uint64_t frame;
};

// The first character picks the rate: $FF keeps 7812 baud; an $FF the host
// sent at 1200 baud reaches the 7812-baud receiver as $E0 or $C0 (its
// start bit spans six bit times and a half) and switches to 1200.
TEST(Bootloader, TheFirstCharacterPicksTheRateAndIsNotEchoed) {
  const RateCase cases[] = {
      {&ProfileE9(), 0xFF, 0xA2, kFast}, {&ProfileE9(), 0xE0, 0xB3, kSlow},
      {&ProfileE9(), 0xC0, 0xB3, kSlow}, {&ProfileA8(), 0xE0, 0xB3, kSlow},
      {&ProfileA8(), 0xFF, 0xA2, kFast},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.profile->name << " $" << std::hex << int(c.first));
    Boot b(*c.profile);
    b.mcu.SciFrameAt(6000, c.first);
    const std::vector<uint64_t> rdrf = b.Send(6000 + c.frame, {0x7E, 0x01, 0x02}, c.frame);
    b.chip.Run(rdrf.back() + 200);
    EXPECT_EQ(b.loader.Baud(), c.baud);
    EXPECT_EQ(b.Reg(reg::kBaud), c.baud);
    EXPECT_EQ(b.mcu.sci.FrameCycles(), c.frame);
    if (c.profile == &ProfileE9()) {
      EXPECT_EQ(b.Reg16(reg::kToc1), c.frame == kSlow ? 3504 : 539) << "the delay in TOC1";
    }
    EXPECT_EQ(b.loader.State(), Bootloader::Phase::kLoading);
    EXPECT_EQ(b.loader.Loaded(), 3);
    b.chip.Run(rdrf.back() + 2 * c.frame);
    b.mcu.sci.FinishSending();
    ASSERT_EQ(b.Echoes(), (std::vector<uint8_t>{0x7E, 0x01, 0x02}));
    // The echoes go out at the new rate: a frame from the write.
    for (size_t i = 0; i < 3; ++i) EXPECT_GE(b.sent[i].second, rdrf[i] + kToEcho + c.frame);
    EXPECT_LE(b.sent[0].second, rdrf[0] + kToEcho + c.frame + 2 * kE9Pass);
  }
}

// TxD tied to RxD: the loader's own break comes back as $00; any $00 first
// does the same. Either jumps to the program in EEPROM.
TEST(Bootloader, ABreakFirstJumpsToEeprom) {
  for (const bool looped : {true, false}) {
    SCOPED_TRACE(looped ? "the break looped back" : "a $00 sent");
    Boot b;
    b.Put(0xB600, {0x86, 0x42, 0x97, 0x40, 0x20, 0xFE});  // LDAA #$42; STAA $40; BRA *
    if (looped)
      b.mcu.SciFrameAt(2585, 0x00, false, /*framingError=*/true);
    else
      b.mcu.SciFrameAt(9000, 0x00);
    const Stop stop = b.RunTo(Bootloader::kEepromJump, 30000);
    ASSERT_EQ(stop.reason, StopReason::kAddress);
    EXPECT_EQ(b.loader.State(), Bootloader::Phase::kToEeprom);
    EXPECT_EQ(b.loader.Loaded(), 0);
    EXPECT_LT(b.chip.Cycles(), (looped ? 2585 : 9000) + kFast + 40);
    b.chip.Run(b.chip.Cycles() + 20);
    EXPECT_EQ(b.chip.Peek(0x40), 0x42);
    EXPECT_TRUE(b.sent.empty());
  }
}

// The loaded program takes the SCI interrupt through $BFD6 once it has put
// a JMP into $00C4; with that pseudo-vector never written the interrupt
// reaches no routine and the run stops.
TEST(Bootloader, InterruptsGoThroughThePseudoVectorsTheProgramFills) {
  for (const bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "JMP in $00C4" : "nothing in $00C4");
    Boot b;
    std::vector<uint8_t> program = {
        0x86, 0x7E, 0x97, 0xC4,        // LDAA #$7E; STAA $C4
        0xCC, 0x00, 0x20, 0xDD, 0xC5,  // LDD #$0020; STD $C5
        0x86, 0x2C, 0xB7, 0x10, 0x2D,  // LDAA #$2C; STAA SCCR2 (RIE TE RE)
        0x0E, 0x20, 0xFE};             // CLI; BRA *
    if (!filled)
      for (int i = 0; i < 9; ++i) program[i] = 0x01;  // NOPs
    std::vector<uint8_t> image = Image(0x20, program);
    // $0020: LDAA SCSR; LDAA SCDR; STAA $50; RTI
    image.insert(image.end(), {0xB6, 0x10, 0x2E, 0xB6, 0x10, 0x2F, 0x97, 0x50, 0x3B});
    std::vector<uint8_t> stream = {0xFF};
    stream.insert(stream.end(), image.begin(), image.end());
    const std::vector<uint64_t> rdrf = b.Send(6000, stream);
    ASSERT_EQ(b.RunTo(0x0000, rdrf.back() + 20000).reason, StopReason::kAddress);
    const uint64_t at = b.chip.Cycles() + 200;
    b.mcu.SciFrameAt(at, 'Q');
    const Stop stop = b.chip.Run(at + 2 * kFast);
    if (filled) {
      EXPECT_EQ(stop.reason, StopReason::kCycles);
      EXPECT_EQ(b.chip.Peek(0x50), 'Q');
      EXPECT_EQ(b.chip.Regs().pc, 0x000F);
    } else {
      EXPECT_EQ(stop.reason, StopReason::kUnhandledInterrupt);
      EXPECT_EQ(stop.vector, 0xFFD6);
      EXPECT_EQ(stop.address, 0x000F);
      EXPECT_FALSE(b.loader.Handles(0xFFD6));
    }
  }
}

struct TrapCase {
  const char* what;
  std::vector<uint8_t> program;  // at $0000, run after an $FF alone
  bool filled;                   // a JMP $0040 in the pseudo-vector
  uint16_t pseudoVector;
  StopReason reason;  // the stop without the JMP
};

// SWI and an illegal opcode go through their pseudo-vectors too; with
// nothing written there the run stops at the instruction (there is no
// monitor to return to).
TEST(Bootloader, SwiAndTrapsGoThroughTheirPseudoVectors) {
  const TrapCase cases[] = {
      {"SWI", {0x01, 0x3F}, true, 0x00F4, StopReason::kUnhandledInterrupt},
      {"SWI, nothing there", {0x01, 0x3F}, false, 0x00F4, StopReason::kUnhandledInterrupt},
      {"illegal opcode", {0x01, 0x41}, true, 0x00F7, StopReason::kIllegalOpcode},
      {"illegal opcode, nothing there", {0x01, 0x41}, false, 0x00F7, StopReason::kIllegalOpcode},
  };
  for (const TrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boot b;
    b.Put(0x0000, c.program);
    b.Put(0x0040, {0x86, 0x77, 0x20, 0xFE});  // LDAA #$77; BRA *
    if (c.filled) b.Put(c.pseudoVector, {0x7E, 0x00, 0x40});
    b.Send(6000, {0xFF});
    const Stop stop = b.chip.Run(6000 + kFast + 2 * kFastDelay);
    if (c.filled) {
      EXPECT_EQ(stop.reason, StopReason::kCycles);
      EXPECT_EQ(b.chip.Regs().a, 0x77);
      EXPECT_EQ(b.chip.Regs().sp, 0x01FF - 9) << "stacked";
    } else {
      EXPECT_EQ(stop.reason, c.reason);
      EXPECT_EQ(stop.address, 0x0001);
      if (c.reason == StopReason::kUnhandledInterrupt) {
        EXPECT_EQ(stop.vector, kVectorSwi);
      }
      EXPECT_EQ(b.chip.Regs().sp, 0x01FF) << "nothing stacked";
    }
  }
}

struct SpecialCase {
  const char* what;
  uint8_t offset;
  uint8_t first, afterFirst, second, afterSecond;  // while SMOD is set
  uint8_t normalFirst, normalSecond;               // after SMOD was cleared
};

// Long after the first 64 cycles, while SMOD is set, the time-protected
// bits take any number of writes and the test bits are writable; once the
// program clears SMOD the part keeps the normal rules.
TEST(Bootloader, TheSpecialModeOpensTheProtectedBitsUntilSmodIsCleared) {
  const SpecialCase cases[] = {
      {"OPTION", reg::kOption, 0xFF, 0xFB, 0x00, 0x00, 0xD8, 0x10},
      {"TMSK2", reg::kTmsk2, 0x03, 0x03, 0x01, 0x01, 0x00, 0x00},
      {"BPROT", reg::kBprot, 0x0A, 0x0A, 0x01, 0x01, 0x1F, 0x1F},
      {"TEST1", reg::kTest1, 0x00, 0x00, 0x08, 0x08, 0x08, 0x08},
      {"BAUD's TCLR", reg::kBaud, 0xA2, 0xA2, 0x33, 0x33, 0x22, 0x33},
      {"PPROG's ODD and EVEN", reg::kPprog, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boot b;
    b.chip.Run(1000);
    b.SetReg(c.offset, c.first);
    EXPECT_EQ(b.Reg(c.offset), c.afterFirst);
    b.SetReg(c.offset, c.second);
    EXPECT_EQ(b.Reg(c.offset), c.afterSecond);
    Boot n;
    n.chip.Run(1000);
    n.SetReg(reg::kHprio, 0x05);  // SMOD and RBOOT cleared
    ASSERT_FALSE(n.chip.SpecialMode());
    n.SetReg(c.offset, c.first);
    EXPECT_EQ(n.Reg(c.offset), c.normalFirst);
    n.SetReg(c.offset, c.second);
    EXPECT_EQ(n.Reg(c.offset), c.normalSecond);
  }
}

struct InitCase {
  const char* what;
  uint64_t clearSmodAt;  // kForever: never
  uint64_t writeAt;
  uint16_t after;  // the register block's base after INIT $20 then INIT $30
};

// INIT moves the registers any number of times in the special mode; with
// SMOD cleared it takes one write, and only in the first 64 cycles.
TEST(Bootloader, InitTakesWritesWhileSmodIsSetAndOnlyInTheWindowAfter) {
  const InitCase cases[] = {
      {"SMOD set, long after reset", kForever, 1000, 0x3000},
      {"SMOD cleared at once, written in the window", 0, 20, 0x2000},
      {"SMOD cleared at once, written after 64 cycles", 0, 100, 0x1000},
      {"SMOD cleared late", 1000, 1000, 0x1000},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boot b;
    if (c.clearSmodAt != kForever) {
      if (c.clearSmodAt) b.chip.Run(c.clearSmodAt);
      b.SetReg(reg::kHprio, 0x85);  // RBOOT kept, SMOD 0
      EXPECT_EQ(b.Reg(reg::kHprio), 0x85);
      b.SetReg(reg::kHprio, 0xC5);
      EXPECT_EQ(b.Reg(reg::kHprio) & 0x40, 0) << "SMOD does not come back";
    }
    if (b.chip.Cycles() < c.writeAt) b.chip.Run(c.writeAt);
    b.SetReg(reg::kInit, 0x02);
    b.SetReg(reg::kInit, 0x03);
    EXPECT_EQ(b.chip.RegisterBase(), c.after);
  }
}

// RBOOT cleared takes the boot ROM out of the map (the special mode still
// fetches the vectors from $BFC0..$BFFF, which now read as the map has
// them); SMOD cleared brings the vectors back to $FFC0..$FFFF; MDA set
// opens the expanded bus.
TEST(Bootloader, HprioTakesTheBootRomOutAndTheModeBitsChangeTheMap) {
  Boot b;
  b.chip.Run(1000);
  b.SetReg(reg::kHprio, 0x45);  // RBOOT 0
  EXPECT_FALSE(b.chip.BootRomMapped());
  EXPECT_EQ(b.chip.KindAt(0xBFFE), MemoryKind::kNone);
  EXPECT_EQ(b.Peek16(0xBFFE), 0xFFFF);
  EXPECT_EQ(b.chip.VectorAddress(0xFFFE), 0xBFFE);
  b.SetReg(reg::kHprio, 0x65);  // MDA: special test, the expanded bus
  EXPECT_EQ(b.chip.KindAt(0x4000), MemoryKind::kExternal);
  EXPECT_EQ(b.chip.KindAt(0xBFD6), MemoryKind::kExternal);
  b.SetReg(reg::kHprio, 0x25);  // SMOD 0: normal expanded mode
  EXPECT_FALSE(b.chip.SpecialMode());
  EXPECT_EQ(b.chip.VectorAddress(0xFFD6), 0xFFD6);
  EXPECT_EQ(b.Reg(reg::kHprio), 0x25);
  b.SetReg(reg::kHprio, 0x05);
  EXPECT_EQ(b.Reg(reg::kHprio), 0x25) << "MDA fixed again";
  // Without the boot ROM its addresses are no longer the loader's steps.
  Boot c;
  c.chip.Run(1000);
  c.SetReg(reg::kHprio, 0x05);
  c.chip.Regs().pc = 0xBF40;
  c.chip.Run(c.chip.Cycles() + 1);
  EXPECT_NE(c.chip.Regs().pc, 0xBF41) << "$FF read there: STX extended";
  EXPECT_EQ(c.chip.Regs().pc, 0xBF43);
}

// A reset in the middle of a load starts the loader again from its set-up:
// the next $FF and bytes go from $0000 again.
TEST(Bootloader, AResetDuringTheLoadStartsTheLoaderAgain) {
  Boot b;
  const std::vector<uint64_t> first = b.Send(6000, {0xFF, 0xA1, 0xA2, 0xA3});
  b.chip.Run(first.back() + 200);
  ASSERT_EQ(b.loader.Loaded(), 3);
  b.chip.Reset();
  EXPECT_EQ(b.chip.Regs().pc, 0xBF40);
  EXPECT_EQ(b.Reg(reg::kBaud), 0x00);
  const uint64_t t = b.chip.Cycles();
  b.chip.Run(t + 100);
  EXPECT_EQ(b.loader.State(), Bootloader::Phase::kSync);
  EXPECT_EQ(b.loader.Loaded(), 0);
  EXPECT_EQ(b.Reg(reg::kBaud), 0xA2);
  const std::vector<uint64_t> second = b.Send(t + 6000, {0xFF, 0xB1, 0xB2});
  ASSERT_EQ(b.RunTo(0x0000, second.back() + 2 * kFastDelay).reason, StopReason::kAddress);
  EXPECT_EQ(b.loader.Loaded(), 2);
  EXPECT_EQ(b.chip.Peek(0), 0xB1);
  EXPECT_EQ(b.chip.Peek(1), 0xB2);
  EXPECT_EQ(b.chip.Peek(2), 0xA3);
  // The reset cut off the echo still on the line.
  b.mcu.sci.FinishSending();
  EXPECT_EQ(b.Echoes(), (std::vector<uint8_t>{0xA1, 0xA2, 0xB1, 0xB2}));
}

// With the COP on, DISR holds its reset off; cleared, the COP resets the
// part through $BFFA into the pseudo-vector at $00FA: nothing there stops
// the run, a JMP $BF40 there starts the loader again.
TEST(Bootloader, TheCopResetsOnlyOnceDisrIsClearedAndGoesThroughItsPseudoVector) {
  for (const bool toLoader : {false, true}) {
    SCOPED_TRACE(toLoader ? "JMP $BF40 at $00FA" : "nothing at $00FA");
    Boot b;
    b.chip.SetConfigCell(0x0B);  // NOCOP clear
    b.loader.Install();
    if (toLoader) b.Put(0x00FA, {0x7E, 0xBF, 0x40});
    ASSERT_TRUE(b.mcu.cop.Enabled());
    const uint64_t timeout = b.mcu.cop.Timeout();
    EXPECT_EQ(b.chip.Run(5 * timeout).reason, StopReason::kCycles);
    EXPECT_EQ(b.chip.Regs().pc, 0xBF42) << "still waiting for the first character";
    b.Send(b.chip.Cycles() + 10, {0xFF, 0x20, 0xFE});  // BRA *
    b.chip.Run(b.chip.Cycles() + 4 * kFast);
    ASSERT_EQ(b.loader.Loaded(), 2);
    b.SetReg(reg::kTest1, 0x00);
    const Stop stop = b.chip.Run(b.chip.Cycles() + 2 * timeout);
    if (toLoader) {
      EXPECT_EQ(stop.reason, StopReason::kCycles);
      EXPECT_EQ(b.loader.State(), Bootloader::Phase::kSync);
      EXPECT_EQ(b.loader.Loaded(), 0);
      EXPECT_EQ(b.Reg(reg::kTest1), 0x08) << "set again by the reset";
    } else {
      EXPECT_EQ(stop.reason, StopReason::kUnhandledInterrupt);
      EXPECT_EQ(stop.vector, kVectorCop);
    }
  }
}

struct QuietCase {
  const char* what;
  const ChipProfile* profile;
  std::vector<uint8_t> bytes;
  uint64_t limit;
  StopReason reason;
  uint16_t pc;
};

// A loader waiting for a character that never comes lets time run on: to
// the run's limit, or with none, as a WAI with nothing to wake it, the run
// stops as idle; an E9 in the middle of a load ends it by its delay
// instead.
TEST(Bootloader, WaitingWithNothingToComeEndsTheRunOrTheLoad) {
  const QuietCase cases[] = {
      {"the first character", &ProfileE9(), {}, kForever, StopReason::kIdle, 0xBF42},
      {"an A8's next byte", &ProfileA8(), {0xFF, 0x20, 0xFE}, kForever, StopReason::kIdle, 0xBF43},
      {"an A8 with a limit", &ProfileA8(), {0xFF}, 1'000'000, StopReason::kCycles, 0xBF43},
      {"an E9's next byte", &ProfileE9(), {0xFF, 0x20, 0xFE}, 1'000'000, StopReason::kCycles,
       0x0000},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boot b(*c.profile);
    b.Send(6000, c.bytes);
    const Stop stop = b.chip.Run(c.limit);
    EXPECT_EQ(stop.reason, c.reason);
    EXPECT_EQ(b.chip.Regs().pc, c.pc);
    if (c.reason == StopReason::kIdle) {
      EXPECT_LT(b.chip.Cycles(), 30000u) << "idle from the last frame on";
    } else {
      EXPECT_GE(b.chip.Cycles(), c.limit);
      EXPECT_LT(b.chip.Cycles(), c.limit + 20);
    }
  }
}

struct Terminal : SciHost {
  std::string input, output;
  size_t next = 0;
  void Sent(uint16_t data, uint64_t) override { output += static_cast<char>(data); }
  int Next() override { return next < input.size() ? static_cast<uint8_t>(input[next++]) : kEnd; }
};

// A host sending through a flow-controlled line, then no more: the end of
// its input stops a loader that would wait for ever, not an E9's delay.
TEST(Bootloader, TheEndOfAHostsInputStopsOnlyAWaitWithoutEnd) {
  for (const ChipProfile* p : {&ProfileE9(), &ProfileA8()}) {
    SCOPED_TRACE(p->name);
    Boot b(*p);
    Terminal host;
    host.input = "\xFF\x20\xFE";  // BRA *
    b.mcu.sci.SetHost(&host, SciPacing::kFlowControlled, b.chip.Clock());
    b.mcu.sci.SetStopAtEndOfInput(true);
    const Stop stop = b.chip.Run(200'000);
    EXPECT_EQ(b.loader.Loaded(), 2);
    if (p == &ProfileE9()) {
      EXPECT_EQ(stop.reason, StopReason::kCycles);
      EXPECT_EQ(b.loader.State(), Bootloader::Phase::kStarted);
      EXPECT_EQ(b.chip.Regs().pc, 0x0000);
    } else {
      EXPECT_EQ(stop.reason, StopReason::kEndOfInput);
      EXPECT_EQ(b.loader.State(), Bootloader::Phase::kLoading);
    }
    b.mcu.sci.FinishSending();
    EXPECT_EQ(host.output, "\x20\xFE");
  }
}

}  // namespace
}  // namespace sim11::test
