#include "comm/comm_settings.h"

#include <gtest/gtest.h>

#include <ostream>

namespace veltrane::comm {
namespace {

TEST(CommSettings, StartUpGivesCom3At9600Baud8N1WithTheDefaultRings) {
  TheCommSettings.port.baudSetting = 300;
  TheCommSettings.line.lineParity = 'E';
  TheCommSettings.protocol.waitForAnswer = 1;
  TheCommSettings.ascii.localEcho = 1;
  InitCommSettings();

  const PortSettings& p = TheCommSettings.port;
  EXPECT_EQ(p.baudSetting, 9600);
  EXPECT_EQ(p.portChoice, 3);
  EXPECT_EQ(p.dataBitsChoice, 4);
  EXPECT_EQ(p.parityChoice, 1);
  EXPECT_EQ(p.stopBitsChoice, 1);
  EXPECT_EQ(p.rxBufferSetting, 40000);
  EXPECT_EQ(p.txBufferSetting, 1000);

  const LineSettings& l = TheCommSettings.line;
  EXPECT_EQ(l.linePort, 3);
  EXPECT_EQ(l.lineBaud, 9600);
  EXPECT_EQ(l.lineDataBits, 8);
  EXPECT_EQ(l.lineStopBits, 1);
  EXPECT_EQ(l.lineParity, 'N');
  EXPECT_EQ(l.rxSize, 40000);
  EXPECT_EQ(l.txSize, 1000);

  const ProtocolSettings& pr = TheCommSettings.protocol;
  EXPECT_EQ(pr.waitForAnswer, 0);
  EXPECT_EQ(pr.useCrc, 0);
  const AsciiSettings& a = TheCommSettings.ascii;
  EXPECT_EQ(a.sendLineEnds + a.localEcho + a.addLineFeed + a.force7Bit + a.wrapAtWidth, 0);
}

struct DeriveCase {
  PortSettings port;
  char parityBefore;
  LineSettings want;
};
std::ostream& operator<<(std::ostream& o, const DeriveCase& c) {
  return o << "port " << int{c.port.portChoice} << " parity " << int{c.port.parityChoice}
           << " data " << int{c.port.dataBitsChoice};
}

class DeriveLine : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveLine, FollowsTheDialogVariables) {
  const DeriveCase& c = GetParam();
  LineSettings line;
  line.lineParity = c.parityBefore;
  DeriveLineSettings(c.port, line);
  EXPECT_EQ(line.lineBaud, c.want.lineBaud);
  EXPECT_EQ(line.rxSize, c.want.rxSize);
  EXPECT_EQ(line.txSize, c.want.txSize);
  EXPECT_EQ(line.lineDataBits, c.want.lineDataBits);
  EXPECT_EQ(line.lineStopBits, c.want.lineStopBits);
  EXPECT_EQ(line.lineParity, c.want.lineParity);
  EXPECT_EQ(line.linePort, c.want.linePort);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveLine,
    ::testing::Values(
        // odd parity, COM1, 5 data bits, 2 stop bits
        DeriveCase{{1200, 1, 1, 2, 2, 100, 100}, 'N', {1200, 100, 100, 5, 2, 'O', 1}},
        // even parity, COM4, 7 data bits, the largest rings and baud rate
        DeriveCase{{115200, 4, 3, 3, 1, 60000, 20000}, 'N', {115200, 60000, 20000, 7, 1, 'E', 4}},
        // none after even
        DeriveCase{{9600, 2, 2, 1, 1, 40000, 1000}, 'E', {9600, 40000, 1000, 6, 1, 'N', 2}},
        // a choice outside 1..3 leaves the letter as it was
        DeriveCase{{9600, 3, 4, 0, 1, 40000, 1000}, 'O', {9600, 40000, 1000, 8, 1, 'O', 3}},
        DeriveCase{{9600, 3, 4, 4, 1, 40000, 1000}, 'E', {9600, 40000, 1000, 8, 1, 'E', 3}}));

}  // namespace
}  // namespace veltrane::comm
