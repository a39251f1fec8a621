#!/usr/bin/env bash
# Runs a command with address-space randomisation turned off for it and for
# every process it starts.
#
# Debian's Wine comes without its preloader, so nothing reserves the low
# addresses a Windows process needs before Linux places the loader, stack and
# heap at random. Now and then one lands there, the new process dies with
# "failed to map the shared user data" before it runs, and Wine's cmd reports
# the command as not recognised. With a fixed layout that never happens.
#
#   fixed-layout.sh COMMAND [ARGS...]
#
# Where the kernel refuses the setting the command runs as it is.
if [ -z "${TESSAVIN_FIXED_LAYOUT:-}" ]; then
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        export TESSAVIN_FIXED_LAYOUT=on
        exec setarch "$(uname -m)" -R "$@"
    fi
    export TESSAVIN_FIXED_LAYOUT=unavailable
fi
exec "$@"
