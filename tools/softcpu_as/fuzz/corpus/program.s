.org 0x2000
_start: li r3, block
  ldw r2, 4(r3)
loop: addi r2, r2, -1
  bne r2, r0, loop
  exit
block: .word 1, 2
name: .asciz "$puts"
