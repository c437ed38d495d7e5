# Prints through $puts, makes a file on the host through GDB's File-I/O
# (open, write, close) and exits with 7. Host-call blocks: argument count,
# mask of text arguments, two zero bytes, the name in 16 bytes.
        .org 0x1000
value:  .word 0xCAFEF00D

        .org 0x2000
_start: li   r3, puts_block
        li   r4, greeting
        ori  r5, r0, greeting_end - greeting
        hostcall
        li   r3, open_block
        li   r4, path
        ori  r5, r0, 0x601          # O_WRONLY | O_CREAT | O_TRUNC
        ori  r6, r0, 0x1B6          # 0666
        ori  r7, r0, path_end - path
        hostcall
        add  r10, r2, r0            # the descriptor
        li   r3, write_block
        add  r4, r10, r0
        li   r5, content
        ori  r6, r0, content_end - content
        hostcall
        li   r3, close_block
        add  r4, r10, r0
        hostcall
        ori  r2, r0, 7
        exit

        .org 0x3000
puts_block:  .word 0x00000002
        .asciz "$puts"
        .space 10
open_block:  .word 0x00000103
        .asciz "open"
        .space 11
write_block: .word 0x00000003
        .asciz "write"
        .space 10
close_block: .word 0x00000001
        .asciz "close"
        .space 10

        .org 0x4000
greeting: .ascii "hello from the soft CPU\n"
greeting_end:
path:   .ascii "made_by_target.txt"
path_end: .asciz ""
content: .ascii "written through File-I/O\n"
content_end:
