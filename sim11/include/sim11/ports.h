// Ports B, C and D: PORTB (outputs), PORTC with DDRC, PORTCL and PIOC's
// handshake at its simplest (STRA latching port C and setting STAF, STRB
// strobing after a PORTB write or showing ready in the handshake modes),
// PORTD with DDRD; and the register block's reserved addresses, which read
// $00 and take no writes. In expanded mode the ports stand for a port
// replacement unit, as on an evaluation board.
#pragma once

#include <cstdint>
#include <functional>

#include "sim11/chip.h"

namespace sim11 {

class Ports : public Peripheral {
 public:
  enum class Port : uint8_t { kB, kC, kD, kStrb };

  explicit Ports(Chip& chip);

  // The levels the world drives on port C's and port D's pins (a pin the
  // chip drives as an output shows its own level).
  void SetPortC(uint8_t pins, uint64_t clock);
  void SetPortD(uint8_t pins, uint64_t clock);
  // The STRA pin at `clock`: its active edge (PIOC's EGA) latches port C
  // into PORTCL and sets STAF.
  void SetStra(bool high, uint64_t clock);
  // Port `port`'s output pins (the STRB pin as bit 0) changed at `clock`.
  using Observer = std::function<void(Port port, uint8_t pins, uint64_t clock)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  uint8_t PortBPins() const { return portb_; }
  uint8_t PortCPins() const;
  uint8_t PortDPins() const;

  void Reset(uint64_t cycle) override;
  uint8_t Read(uint8_t offset, uint64_t cycle) override;
  void Write(uint8_t offset, uint8_t value, uint64_t cycle) override;
  void Event(uint64_t cycle) override;

 private:
  void SetStrb(bool active, uint64_t clock);
  void Update();

  Chip& chip_;
  uint8_t portb_ = 0, portc_ = 0, portcl_ = 0, ddrc_ = 0, pioc_ = 0;
  uint8_t portd_ = 0, ddrd_ = 0;
  uint8_t pinsC_ = 0, pinsD_ = 0;
  bool stra_ = false;
  bool strb_ = false;  // the pin's level
  bool armed_ = false;  // PIOC read with STAF set
  uint64_t strbPulseEnd_ = kForever;
  Observer observer_;
};

}  // namespace sim11
