// The E9 and A8 memory maps in expanded, single-chip and bootstrap mode, INIT's
// remapping in the first 64 cycles, the register block, ROM and EEPROM.
#include <gtest/gtest.h>

#include "chip_fixture.h"

namespace sim11::test {
namespace {

struct MapCase {
  const ChipProfile* profile;
  OperatingMode mode;
  uint16_t address;
  MemoryKind kind;
};

TEST(MemoryMap, WhatAnswersAtEachBoundary) {
  const ChipProfile* e9 = &ProfileE9();
  const ChipProfile* a8 = &ProfileA8();
  constexpr OperatingMode X = OperatingMode::kExpanded, S = OperatingMode::kSingleChip,
                          B = OperatingMode::kBootstrap;
  const MapCase cases[] = {
      {e9, X, 0x0000, MemoryKind::kRam},      {e9, X, 0x01FF, MemoryKind::kRam},
      {e9, X, 0x0200, MemoryKind::kExternal}, {e9, X, 0x0FFF, MemoryKind::kExternal},
      {e9, X, 0x1000, MemoryKind::kRegisters}, {e9, X, 0x103F, MemoryKind::kRegisters},
      {e9, X, 0x1040, MemoryKind::kExternal}, {e9, X, 0xB5FF, MemoryKind::kExternal},
      {e9, X, 0xB600, MemoryKind::kEeprom},   {e9, X, 0xB7FF, MemoryKind::kEeprom},
      {e9, X, 0xB800, MemoryKind::kExternal}, {e9, X, 0xD000, MemoryKind::kExternal},
      {e9, X, 0xFFFF, MemoryKind::kExternal},
      {e9, S, 0x01FF, MemoryKind::kRam},      {e9, S, 0x0200, MemoryKind::kNone},
      {e9, S, 0x1040, MemoryKind::kNone},     {e9, S, 0xB600, MemoryKind::kEeprom},
      {e9, S, 0xCFFF, MemoryKind::kNone},     {e9, S, 0xD000, MemoryKind::kRom},
      {e9, S, 0xFFFF, MemoryKind::kRom},
      {a8, X, 0x00FF, MemoryKind::kRam},      {a8, X, 0x0100, MemoryKind::kExternal},
      {a8, S, 0x0100, MemoryKind::kNone},     {a8, S, 0xDFFF, MemoryKind::kNone},
      {a8, S, 0xE000, MemoryKind::kRom},      {a8, S, 0xB7FF, MemoryKind::kEeprom},
      {a8, S, 0x1000, MemoryKind::kRegisters},
      // Bootstrap: the single-chip map with the boot ROM at $BF40..$BFFF.
      {e9, B, 0x01FF, MemoryKind::kRam},      {e9, B, 0x0200, MemoryKind::kNone},
      {e9, B, 0xB7FF, MemoryKind::kEeprom},   {e9, B, 0xBF3F, MemoryKind::kNone},
      {e9, B, 0xBF40, MemoryKind::kRom},      {e9, B, 0xBFFF, MemoryKind::kRom},
      {e9, B, 0xC000, MemoryKind::kNone},     {e9, B, 0xD000, MemoryKind::kRom},
      {a8, B, 0x0100, MemoryKind::kNone},     {a8, B, 0xBF40, MemoryKind::kRom},
      {a8, B, 0xDFFF, MemoryKind::kNone},
  };
  for (const MapCase& c : cases) {
    Chip chip(*c.profile, c.mode);
    EXPECT_EQ(chip.KindAt(c.address), c.kind) << c.profile->name << " " << int(c.mode) << " $"
                                               << std::hex << c.address;
  }
  EXPECT_EQ(Chip(ProfileE9(), X).Regs().sp, 0x01FF);
  EXPECT_EQ(Chip(ProfileA8(), X).Regs().sp, 0x00FF);
}

TEST(MemoryMap, SingleChipReadsFFWhereNothingIsAndTakesNoWritesThereOrInRom) {
  ChipFixture t(ProfileE9(), OperatingMode::kSingleChip);
  EXPECT_FALSE(t.chip.Load(0x4000, 0x12));
  EXPECT_TRUE(t.chip.Load(0xD000, 0x12));
  EXPECT_TRUE(t.chip.Load(0xB600, 0x34));
  // LDAA $4000; STAA $4000; STAA $D000; STAA $B600; LDAB $D000
  t.Put(0xE000, {0xB6, 0x40, 0x00, 0x86, 0x77, 0xB7, 0x40, 0x00, 0xB7, 0xD0, 0x00, 0xB7, 0xB6,
                 0x00, 0xF6, 0xD0, 0x00});
  t.Vector(0xFFFE, 0xE000);
  t.chip.Reset();
  t.Step();
  EXPECT_EQ(t.chip.Regs().a, 0xFF);
  for (int i = 0; i < 5; ++i) t.Step();
  EXPECT_EQ(t.chip.Peek(0x4000), 0xFF);
  EXPECT_EQ(t.chip.Peek(0xD000), 0x12) << "ROM";
  EXPECT_EQ(t.chip.Peek(0xB600), 0x34) << "EEPROM takes writes through its programming only";
  EXPECT_EQ(t.chip.Regs().b, 0x12);
}

TEST(MemoryMap, ExpandedModeIsExternalRamWhereverTheChipHasNothing) {
  ChipFixture t;
  t.Put(0x8000, {0x86, 0x5A, 0xB7, 0xC0, 0x00, 0xF6, 0xC0, 0x00});  // LDAA #; STAA $C000; LDAB $C000
  t.chip.SetStart(0x8000);
  t.chip.Reset();
  for (int i = 0; i < 3; ++i) t.Step();
  EXPECT_EQ(t.chip.Regs().b, 0x5A);
  EXPECT_EQ(t.chip.Peek(0xC000), 0x5A);
}

TEST(MemoryMap, RegistersCannotBeLoadedAndLieOverRam) {
  ChipFixture t;
  EXPECT_FALSE(t.chip.Load(0x1000, 0x12));
  EXPECT_FALSE(t.chip.Load(0x103F, 0x12));
  EXPECT_TRUE(t.chip.Load(0x1040, 0x12));
}

// INIT takes one write in the first 64 cycles: RAM and registers move to
// the 4 KB pages it names, the registers above RAM where both meet.
TEST(MemoryMap, InitMovesRamAndRegistersOnceInTheFirst64Cycles) {
  ChipFixture t;
  // LDAA #$F0; STAA $103D; LDAB #$AB; STAB $F000; LDAA #$11; STAA $F03D
  t.Put(0x8000, {0x86, 0xF0, 0xB7, 0x10, 0x3D, 0xC6, 0xAB, 0xF7, 0xF0, 0x00, 0x86, 0x11, 0xB7,
                 0xF0, 0x3D});
  t.chip.SetStart(0x8000);
  t.chip.Reset();
  t.Step();
  t.Step();
  EXPECT_EQ(t.chip.RamBase(), 0xF000);
  EXPECT_EQ(t.chip.RegisterBase(), 0x0000);
  EXPECT_EQ(t.chip.KindAt(0x0000), MemoryKind::kRegisters);
  EXPECT_EQ(t.chip.KindAt(0x0040), MemoryKind::kExternal);
  EXPECT_EQ(t.chip.KindAt(0xF1FF), MemoryKind::kRam);
  EXPECT_EQ(t.chip.KindAt(0x1000), MemoryKind::kExternal);
  t.Step();
  t.Step();
  EXPECT_EQ(t.chip.Peek(0xF000), 0xAB);
  // A second write does nothing, and neither does a first one after 64
  // cycles.
  t.Step();
  t.Step();
  EXPECT_EQ(t.chip.RegisterBase(), 0x0000);
  ChipFixture late;
  std::vector<uint8_t> code(40, 0x01);  // NOPs: 80 cycles
  code.insert(code.end(), {0x86, 0x01 | 0x20, 0xB7, 0x10, 0x3D});
  late.Put(0x8000, code);
  late.chip.SetStart(0x8000);
  late.chip.Reset();
  late.chip.Run(200);
  EXPECT_EQ(late.chip.RamBase(), 0x0000);
  EXPECT_EQ(late.chip.Peek(0x103D), 0x01);
}

// Registers nobody claims keep what is written; CONFIG is read-only to the
// CPU and tells the mode's ROM and EEPROM.
TEST(MemoryMap, ConfigAndPlainRegisters) {
  EXPECT_EQ(Chip(ProfileE9(), OperatingMode::kExpanded).Peek(0x103F), 0x0D);
  EXPECT_EQ(Chip(ProfileE9(), OperatingMode::kSingleChip).Peek(0x103F), 0x0F);
  EXPECT_EQ(Chip(ProfileE9(), OperatingMode::kBootstrap).Peek(0x103F), 0x0F);
  ChipFixture t;
  t.Put(0x8000, {0x86, 0x00, 0xB7, 0x10, 0x3F, 0x86, 0x33, 0xB7, 0x10, 0x2B, 0xF6, 0x10, 0x2B});
  t.chip.SetStart(0x8000);
  t.chip.Reset();
  for (int i = 0; i < 5; ++i) t.Step();
  EXPECT_EQ(t.chip.Peek(0x103F), 0x0D);
  EXPECT_EQ(t.chip.Regs().b, 0x33);
}

TEST(MemoryMap, StopAddressesAndWatchedAccessesEndARun) {
  ChipFixture t;
  t.Put(0x8000, {0x01, 0x01, 0xB6, 0x30, 0x00, 0x01, 0x7F, 0x30, 0x10, 0x20, 0xF5});
  t.chip.SetStart(0x8000);
  t.chip.Reset();
  t.chip.AddStopAddress(0x8002);
  Stop s = t.chip.Run();
  EXPECT_EQ(s.reason, StopReason::kAddress);
  EXPECT_EQ(t.chip.Regs().pc, 0x8002);
  EXPECT_EQ(t.chip.Cycles(), 4u);
  t.chip.ClearStopAddresses();
  t.chip.AddWatch(0x3010, 0x3010);
  s = t.chip.Run();
  EXPECT_EQ(s.reason, StopReason::kAccess);
  EXPECT_EQ(s.address, 0x3010);
  EXPECT_EQ(t.chip.Regs().pc, 0x8009) << "after the CLR that wrote it";
  // A run resumed at a stop address goes past it.
  ChipFixture u;
  u.Put(0x8000, {0x01, 0x20, 0xFD});
  u.chip.SetStart(0x8000);
  u.chip.Reset();
  u.chip.AddStopAddress(0x8001);
  EXPECT_EQ(u.chip.Run().reason, StopReason::kAddress);
  EXPECT_EQ(u.chip.Run(1000).reason, StopReason::kAddress);
  EXPECT_EQ(u.chip.Cycles(), 2u + 3u + 2u);
}

}  // namespace
}  // namespace sim11::test
