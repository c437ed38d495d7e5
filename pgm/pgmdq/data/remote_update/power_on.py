"""Switches the rig board's power on through the board tool.

The tool is PGMD_RIG_SIMBOARD (else simboard on the PATH), the board
PGMD_RIG_BOARD (else pltv_rig). The status is the tool's.
"""
import os
import subprocess
import sys

tool = os.environ.get("PGMD_RIG_SIMBOARD", "simboard")
board = os.environ.get("PGMD_RIG_BOARD", "pltv_rig")
sys.exit(subprocess.call([tool, "power", board, "board", "on"]))
