#!/usr/bin/env bash
# Started by run-in-fresh-prefix.sh --through: puts
# C:\Program Files\Common Files\VST3 on a tmpfs that holds the given files and
# not one page more, so that the next file written there fails with ENOSPC as
# on a disk that has filled up; runs the program; takes the tmpfs away again.
#
#   run-in-fresh-prefix.sh --through full-vst3-folder.sh FILE... -- PROGRAM.exe [ARGS...]
#
# tmpfs counts file data in whole pages; folders and empty files take none.
# The program sees the size as the folder's disk size (GetDiskFreeSpaceExW).
#
# The mount is made in a mount namespace of its own, which every Wine process
# of the run (the wineserver too) shares and nothing outside it sees; it ends
# with them. A machine that cannot make one fails the run.
set -eu

if [ -z "${TESSAVIN_OWN_MOUNTS:-}" ]; then
    # Wine's server from making the prefix must have ended: the one the
    # program starts has to run inside.
    wineserver -w
    export TESSAVIN_OWN_MOUNTS=1
    exec unshare --mount --propagation private "$0" "$@"
fi

page=$(getconf PAGESIZE)
size=0
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    bytes=$(stat -c %s -- "$1")
    size=$((size + (bytes + page - 1) / page * page))
    shift
done
if [ "$size" -eq 0 ] || [ "${1:-}" != -- ] || [ "$#" -lt 2 ]; then
    echo "usage: full-vst3-folder.sh FILE... -- PROGRAM.exe [ARGS...]" >&2
    exit 125
fi
shift

folder="$WINEPREFIX/drive_c/Program Files/Common Files/VST3"
mkdir -p "$folder"
mount -t tmpfs -o "size=$size,mode=0755" tessavin-vst3 "$folder"
echo "full-vst3-folder: $size bytes on $folder" >&2

set +e
wine "$@"
status=$?
# No Wine process may keep a file there open when it is unmounted.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
if ! umount "$folder"; then
    echo "full-vst3-folder: could not unmount $folder" >&2
    exit 125
fi
exit "$status"
