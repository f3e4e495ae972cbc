#!/bin/sh
# Logs the user off: asks the desktop's own session manager, chosen by XDG_CURRENT_DESKTOP
# (which only picks among the fixed commands below). Only when no known session manager is
# running does it have systemd-logind end this session, since that throws away unsaved work; a
# session manager that refuses, or a log-out the user cancels, ends the script with status 1.
# A tool is passed over only when it is missing or cannot reach the bus. Takes no arguments and
# reads no input.

have() {
    command -v "$1" >/dev/null 2>&1
}

# How busctl and gdbus report a bus they could not connect to, as against an error reply.
unreachable() {
    case $1 in
    'Failed to connect to bus'* | 'Failed to set bus address'* | 'Error connecting:'*) return 0 ;;
    esac
    return 1
}

# busctl_finds --system|--user NAME: 0 when NAME is on the bus, owned or activatable; 2 when it
# is not or the bus is out of reach; 1 otherwise. busctl prints only the text of an error reply,
# not its name, so a missing service is found out before the call rather than from its failure.
busctl_finds() {
    found=$(busctl "$1" call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
        NameHasOwner s "$2" 2>&1)
    case $found in
    'b true') return 0 ;;
    'b false')
        found=$(busctl "$1" call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
            ListActivatableNames 2>&1)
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
# error reply (a refusal, a cancelled password prompt, logind's own errors) or no reply in time,
# which is final: asking again with the next tool would only ask the user again.
dbus_call() {
    if [ "$1" = system ]; then bus=--system; else bus=--user; fi
    if have busctl; then
        busctl_finds "$bus" "$2"
        case $? in
        0)
            reply=$(busctl "$bus" call "$2" "$3" "$4" "$5" ${6:+"$6"} ${7:+"$7"} 2>&1) && return 0
            if ! unreachable "$reply"; then
                printf '%s\n' "$reply" >&2
                return 1
            fi
            ;;
        1) return 1 ;;
        esac
    fi
    if have gdbus; then
        reply=$(gdbus call --"$1" --interactive --dest "$2" --object-path "$3" \
            --method "$4.$5" ${8:+"$8"} 2>&1) && return 0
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

# Whether one of the bus NAMEs has an owner on the session bus; an answer that cannot be read
# counts as yes. A session bus out of reach has none: every known session manager lives on it.
manager_running() {
    for name in "$@"; do
        dbus_call session org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
            NameHasOwner s "$name" "'$name'"
        case $?:$reply in
        '0:b false' | '0:(false,)' | 2:*) ;;
        *) return 0 ;;
        esac
    done
    return 1
}

# tool_logout NAME TOOL: the session manager that owns NAME, asked through its own TOOL.
tool_logout() {
    if have busctl || have gdbus; then
        manager_running "$1" || return 2
    fi
    have "$2" || return 2
    "$2" --logout && return 0
    return 1
}

# The object path of the caller's own session, checked before it is used.
own_session() {
    case $1 in
    /org/freedesktop/login1/session/*) ;;
    *) return 1 ;;
    esac
    case ${1#/org/freedesktop/login1/session/} in
    '' | *[!A-Za-z0-9_]*) return 1 ;;
    esac
    printf '%s\n' "$1"
}

# logind's Session.Terminate of this session ("auto": this session, else the user's display
# session), else loginctl.
logind_terminate() {
    dbus_call system org.freedesktop.login1 /org/freedesktop/login1 \
        org.freedesktop.login1.Manager GetSession s auto auto
    case $? in
    0) ;;
    2) exec loginctl terminate-session auto ;;
    *) return 1 ;;
    esac
    # busctl answers o "PATH", gdbus (objectpath 'PATH',)
    path=${reply#*[\"\']}
    if ! session=$(own_session "${path%%[\"\']*}"); then
        printf 'logind named no session of this user: %s\n' "$reply" >&2
        return 1
    fi
    dbus_call system org.freedesktop.login1 "$session" org.freedesktop.login1.Session Terminate
    case $? in
    0) return 0 ;;
    2) exec loginctl terminate-session auto ;;
    esac
    return 1
}

# The desktop names, split at ":" and never expanded as file names.
saved_ifs=$IFS
IFS=:
set -f
# shellcheck disable=SC2086
set -- $XDG_CURRENT_DESKTOP
set +f
IFS=$saved_ifs

named=
for desktop in "$@"; do
    case $desktop in
    GNOME | GNOME-Classic | GNOME-Flashback | Unity | X-Cinnamon | Cinnamon | MATE)
        # 1: no confirmation dialog of the session manager's own
        dbus_call session org.gnome.SessionManager /org/gnome/SessionManager \
            org.gnome.SessionManager Logout u 1 "uint32 1"
        ;;
    KDE)
        dbus_call session org.kde.Shutdown /Shutdown org.kde.Shutdown logout
        ;;
    XFCE)
        tool_logout org.xfce.SessionManager xfce4-session-logout
        ;;
    LXQt)
        tool_logout org.lxqt.session lxqt-leave
        ;;
    *)
        continue
        ;;
    esac
    status=$?
    [ "$status" -eq 2 ] || exit "$status"
    named=yes
done

if have busctl || have gdbus; then
    if manager_running org.gnome.SessionManager org.kde.ksmserver org.kde.Shutdown \
        org.xfce.SessionManager org.lxqt.session; then
        echo 'A session manager is running that could not be asked to log off.' >&2
        exit 1
    fi
elif [ -n "$named" ]; then
    echo 'Neither busctl nor gdbus is there to ask the session manager to log off.' >&2
    exit 1
fi
logind_terminate
