.big_endian
.equ base, 0x100
.org base+4
 call f
 break
f: ret
.align 8
.space 3
