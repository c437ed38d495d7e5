"""Cycles the rig board's power through the board tool: off, then on.

The tool is PGMD_RIG_SIMBOARD (else simboard on the PATH), the board
PGMD_RIG_BOARD (else pltv_rig). A failed switch ends the script with the
tool's status.
"""
import os
import subprocess
import sys

tool = os.environ.get("PGMD_RIG_SIMBOARD", "simboard")
board = os.environ.get("PGMD_RIG_BOARD", "pltv_rig")
for state in ("off", "on"):
    status = subprocess.call([tool, "power", board, "board", state])
    if status != 0:
        sys.exit(status)
