#!/bin/sh
# Shuts the machine down: asks systemd-logind with busctl, else gdbus, else
# systemctl. Takes no arguments and reads no input; nothing outside changes what it runs.

have() {
    command -v "$1" >/dev/null 2>&1
}

if have busctl &&
    busctl --system call org.freedesktop.login1 /org/freedesktop/login1 \
        org.freedesktop.login1.Manager PowerOff b true; then
    exit 0
fi

if have gdbus &&
    gdbus call --system --dest org.freedesktop.login1 \
        --object-path /org/freedesktop/login1 \
        --method org.freedesktop.login1.Manager.PowerOff true >/dev/null; then
    exit 0
fi

exec systemctl poweroff
