# An RTOS-like kernel's data as the built-in "ucosii:" description reads
# it: the current-task pointer, the list of control blocks, each block's
# saved stack pointer (+0), next block (+4) and priority (+8), and the
# context-switch code whose PC every waiting task shows.
        .equ OSTCBStkPtr_OFFSET, 0
        .equ OSTCBNext_OFFSET, 4
        .equ OSTCBPrio_OFFSET, 8
        .equ OSCtxSw_SWITCH_PC, 0x10

        .org 0x2100
OSCtxSw: nop
        nop
        nop
        nop
        break                       # OSCtxSw + OSCtxSw_SWITCH_PC

        .org 0x5000
OSTCBCur:  .word task1
OSTCBList: .word task0

        .org 0x6000
task0:  .word 0x8000, task1, 0, 0
task1:  .word 0x8010, task2, 1, 0
task2:  .word 0x8020, 0, 2, 0

        .org 0x9000
__vmt_data_end:
