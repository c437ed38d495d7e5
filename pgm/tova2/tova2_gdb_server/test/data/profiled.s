# Exits at once with a profile: a descriptor of 16 histogram bins over
# 0x2000..0x2040 (two samples at _start, one in the next bin) and an empty
# call-graph table. Exit flags 0x14: a profile is there.
        .org 0x1000
desc:   .ascii "gmon"
        .word 9, bins, 0x2000, 0x2040, 4, 1000, table, table
bins:   .word 0x00010002, 0, 0, 0, 0, 0, 0, 0
table:  .word 0

        .org 0x2000
_start: ori  r3, r0, 0x14
        li   r4, desc
        ori  r2, r0, 0
        exit
