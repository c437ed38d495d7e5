# Adds 1 to 100 into the word at total, leaves a marker word and exits
# with 42. A break at done stops before the store of the marker.
        .org 0x1000
total:  .word 0
marker: .word 0

        .org 0x2000
_start: ori  r4, r0, 0
        ori  r5, r0, 1
        ori  r6, r0, 101
loop:   add  r4, r4, r5
        addi r5, r5, 1
        bne  r5, r6, loop
        li   r7, total
        stw  r4, 0(r7)
done:   li   r8, 0x600DF00D
        stw  r8, 4(r7)
        ori  r2, r0, 42
        exit
