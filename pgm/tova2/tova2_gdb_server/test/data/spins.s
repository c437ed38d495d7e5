# Counts for ever in r4: a processor that stays running.
        .org 0x2000
_start: ori  r4, r0, 0
spin:   addi r4, r4, 1
        jmp  spin
