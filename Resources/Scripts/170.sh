#!/bin/sh
# Puts the machine to sleep: asks systemd-logind with busctl, else gdbus, else systemctl.
# The next tool is tried only when one is missing or cannot reach logind; a refusal or no
# answer ends the script with status 1. Takes no arguments and reads no input.

# The shared D-Bus helpers stand beside this script.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/dbus-call.sh" || exit 1

dbus_call system org.freedesktop.login1 /org/freedesktop/login1 \
    org.freedesktop.login1.Manager Suspend b true true
status=$?
[ "$status" -eq 2 ] || exit "$status"
exec systemctl suspend
