* seed: a little of everything
        ORG     $8000
START   LDAA    #$12
        LDX     #TABLE
LOOP    BRSET   0,X #$80 SKIP
        BSET    4,Y,#1
SKIP    INX
        BNE     LOOP
        JMP     START
TABLE   FCB     1,2,-3,%1010,@17,'A'
        FDB     *,TABLE+(2<<3)&$FFFF
        FCC     /text/
        RMB     4
        END     START
