N       EQU     5
V       SET     N*2
V       SET     V+1
        OPT     l,s,c,zz
        NAM     seed
        PAGE
        ZMB     2
        FILL    $AA,3
        LDA A   <N
        STA B   >$20
        INCLUDE FUZZ.ASM
