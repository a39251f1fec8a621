#!/usr/bin/env bash
# Started by run-in-fresh-prefix.sh --through: makes C:\full-disk.bin a link
# to the host's /dev/full, where every write fails with ENOSPC as on a full
# disk, then runs the program.
#
#   run-in-fresh-prefix.sh --through dev-full-link.sh PROGRAM.exe [ARGS...]
#
# The link is made on the Linux side because Wine 8 cannot make one:
# CreateSymbolicLinkW returns TRUE and makes nothing.
set -eu
ln -s /dev/full "$WINEPREFIX/drive_c/full-disk.bin"
exec wine "$@"
