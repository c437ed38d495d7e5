# Writes its message to the JTAG UART (the softcpu board's, at 0x10020),
# then exits.
        .org 0x1000
_start:
        li r1, 0x10020
        li r2, message
next:
        ldbu r3, 0(r2)
        beq r3, r0, done
        stw r3, 0(r1)
        addi r2, r2, 1
        jmp next
done:
        exit
message:
        .asciz "hello from the running program\n"
