// The debugger tests' program: a counter that calls a subroutine doubling
// it; the lines are numbered in the comments.
#pragma once

namespace veltrane::debug::testing {

inline constexpr const char* kCounter =
    "* counter\n"                        // 1
    "        ORG     $E000\n"            // 2
    "START   LDS     #$01FF\n"           // 3
    "        CLRA\n"                     // 4
    "LOOP    INCA\n"                     // 5
    "        STAA    COUNT\n"            // 6
    "        JSR     TWICE\n"            // 7
    "        CMPA    #10\n"              // 8
    "        BNE     LOOP\n"             // 9
    "        SWI\n"                      // 10
    "TWICE   LDAB    COUNT\n"            // 11
    "        ASLB\n"                     // 12
    "        STAB    DOUBLE\n"           // 13
    "        RTS\n"                      // 14
    "COUNT   EQU     $0040\n"            // 15
    "DOUBLE  EQU     $0041\n"            // 16
    "        ORG     $FFFE\n"            // 17
    "        FDB     START\n";           // 18

}  // namespace veltrane::debug::testing
