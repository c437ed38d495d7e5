# Stops at a break instruction before it reaches its exit.
        .org 0x2000
_start: ori  r2, r0, 3
        break
        exit
