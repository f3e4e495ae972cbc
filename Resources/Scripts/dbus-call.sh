# Shared by the action scripts, which source it from their own folder: the session bus they
# may reach, and calling a D-Bus method with busctl, else gdbus, telling a refusal (final) from
# a tool or bus that is missing (try the next one).

# How long, in seconds, a call waits for its answer. A call may raise a polkit password prompt,
# which takes as long as the user needs: the tools' own 25 s would give up while it is still on
# screen (and logind may act anyway), so the wait is long. VELLOMAR_CALL_TIMEOUT shortens it.
call_timeout=${VELLOMAR_CALL_TIMEOUT:-600}
case $call_timeout in
'' | 0* | *[!0-9]*) call_timeout=600 ;;
esac

have() {
    command -v "$1" >/dev/null 2>&1
}

# VALUE written as a D-Bus address value: every byte but the plain ones as %XX.
address_value() (
    LC_ALL=C
    rest=$1
    while [ -n "$rest" ]; do
        tail=${rest#?}
        byte=${rest%"$tail"}
        rest=$tail
        case $byte in
        [-0-9A-Za-z_/.]) printf '%s' "$byte" ;;
        *) printf '%%%02X' "'$byte" ;;
        esac
    done
)

# Without a session bus address, the session bus is the one in the runtime folder, else out of
# reach. A tool left to find it itself would start a bus of its own through dbus-launch when
# there is an X display (gdbus, and the desktops' tools), and no session manager runs on that
# one. "disabled:" is no address any of them can reach. A relative runtime folder is none (the
# base directory rules ignore it): it would name a different folder in every working folder.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    DBUS_SESSION_BUS_ADDRESS=disabled:
    case ${XDG_RUNTIME_DIR:-} in
    /*)
        if [ -S "$XDG_RUNTIME_DIR/bus" ]; then
            DBUS_SESSION_BUS_ADDRESS=unix:path=$(address_value "$XDG_RUNTIME_DIR/bus")
        fi
        ;;
    esac
    export DBUS_SESSION_BUS_ADDRESS
fi

# How busctl and gdbus report a bus they could not connect to, as against an error reply (busctl
# words those "Call failed: ..."). busctl before systemd 254 says "Failed to connect to bus", from
# 254 on "Failed to connect to user scope bus via local transport" (or "system scope"). gdbus
# translates its words, so it and busctl always run in the C locale.
unreachable() {
    case $1 in
    'Failed to connect to bus'* | 'Failed to connect to '*' scope bus'* | \
        'Failed to set bus address'* | 'Error connecting:'*) return 0 ;;
    esac
    return 1
}

# busctl_finds --system|--user NAME: 0 when NAME is on the bus, owned or activatable; 2 when it
# is not or the bus is out of reach; 1 otherwise. busctl prints only the text of an error reply,
# not its name, so a missing service is found out before the call rather than from its failure.
busctl_finds() {
    found=$(LC_ALL=C busctl "$1" call org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus NameHasOwner s "$2" 2>&1)
    case $found in
    'b true') return 0 ;;
    'b false')
        found=$(LC_ALL=C busctl "$1" call org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus ListActivatableNames 2>&1)
        case "$found " in
        'as '*" \"$2\" "*) return 0 ;;
        'as '*) return 2 ;;
        esac
        ;;
    esac
    unreachable "$found" && return 2
    printf '%s\n' "$found" >&2
    return 1
}

# dbus_call system|session DEST PATH INTERFACE METHOD [SIGNATURE ARG GDBUS_ARG] calls with busctl,
# else gdbus, and leaves the reply in $reply. 0: done; 2: no tool installed reached DEST; 1: an
# error reply (a refusal, a cancelled password prompt, logind's own errors) or no reply within
# call_timeout, which is final: asking again with the next tool would only ask the user again.
dbus_call() {
    if [ "$1" = system ]; then bus=--system; else bus=--user; fi
    if have busctl; then
        busctl_finds "$bus" "$2"
        case $? in
        0)
            reply=$(LC_ALL=C busctl "$bus" --timeout="$call_timeout" call "$2" "$3" "$4" "$5" \
                ${6:+"$6"} ${7:+"$7"} 2>&1) && return 0
            if ! unreachable "$reply"; then
                printf '%s\n' "$reply" >&2
                return 1
            fi
            ;;
        1) return 1 ;;
        esac
    fi
    if have gdbus; then
        reply=$(LC_ALL=C gdbus call --"$1" --interactive --timeout "$call_timeout" --dest "$2" \
            --object-path "$3" --method "$4.$5" ${8:+"$8"} 2>&1) && return 0
        case $reply in
        *GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown:* | \
            *GDBus.Error:org.freedesktop.DBus.Error.NameHasNoOwner:*) ;;
        *)
            if ! unreachable "$reply"; then
                printf '%s\n' "$reply" >&2
                return 1
            fi
            ;;
        esac
    fi
    return 2
}
