// The 68HC11's interrupt sources: their vectors, the HPRIO PSEL code that
// promotes each maskable one, and the names a trace shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim11 {

// The maskable sources in the chip's fixed priority order, highest first
// (any one of them may be promoted above IRQ through HPRIO's PSEL bits),
// then XIRQ. A peripheral keeps its source requested while its flag and
// its enable bit are both set (the chip's interrupts are levels).
enum class Source : uint8_t {
  kIrqPin,      // the IRQ pin                     $FFF2
  kParallelIo,  // port C handshake (STAF, STAI)   $FFF2
  kRti,         // real-time interrupt             $FFF0
  kIc1,         // $FFEE
  kIc2,         // $FFEC
  kIc3,         // $FFEA
  kOc1,         // $FFE8
  kOc2,         // $FFE6
  kOc3,         // $FFE4
  kOc4,         // $FFE2
  kIc4Oc5,      // $FFE0
  kTimerOverflow,             // $FFDE
  kPulseAccumulatorOverflow,  // $FFDC
  kPulseAccumulatorInput,     // $FFDA
  kSpi,         // $FFD8
  kSci,         // $FFD6
  kXirq,        // the XIRQ pin, masked by X only  $FFF4
};
constexpr int kSourceCount = 17;
constexpr int kMaskableCount = 16;

struct SourceInfo {
  uint16_t vector;
  uint8_t psel;           // HPRIO PSEL3..0 value that promotes it
  std::string_view name;  // as a trace shows it
};
const SourceInfo& InfoOf(Source s);

// The vectors of the other ways into an interrupt routine.
constexpr uint16_t kVectorSwi = 0xFFF6;
constexpr uint16_t kVectorIllegal = 0xFFF8;
constexpr uint16_t kVectorCop = 0xFFFA;
constexpr uint16_t kVectorClockMonitor = 0xFFFC;
constexpr uint16_t kVectorReset = 0xFFFE;

// The vectors an evaluation board's monitor and the bootstrap ROM point
// into RAM, each at its pseudo-vector: three bytes (room for a JMP) each
// from $00C4, in vector order (SCI $00C4, SPI $00C7 ... clock monitor
// $00FD).
constexpr uint16_t kFirstPseudoVectored = 0xFFD6;
constexpr uint16_t kLastPseudoVectored = 0xFFFC;
constexpr uint16_t kPseudoVectors = 0x00C4;
constexpr int kPseudoVectorCount = (kLastPseudoVectored - kFirstPseudoVectored) / 2 + 1;
// The pseudo-vector of `vector` ($FFD6..$FFFC).
constexpr uint16_t PseudoVectorOf(uint16_t vector) {
  return static_cast<uint16_t>(kPseudoVectors + 3 * ((vector - kFirstPseudoVectored) / 2));
}

// What a trace and a message call the way in through `vector`: "IRQ SCI",
// "XIRQ", "SWI", "TRAP", "COP", "CLOCK MONITOR", "RESET".
std::string_view VectorName(uint16_t vector);

}  // namespace sim11
