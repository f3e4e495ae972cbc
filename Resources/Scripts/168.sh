#!/bin/sh
# Logs the user off: asks the desktop's own session manager, chosen by XDG_CURRENT_DESKTOP
# (which only picks among the fixed commands below). Only when no known session manager is
# running does it have systemd-logind end this session, since that throws away unsaved work; a
# session manager that refuses, a log-out the user cancels, or the desktop's session manager
# out of reach (no bus tool reaches the session bus) ends the script with status 1.
# A tool is passed over only when it is missing or cannot reach the bus. Takes no arguments and
# reads no input.

# The shared D-Bus helpers stand beside this script.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/dbus-call.sh" || exit 1

# Whether one of the bus NAMEs has an owner on the session bus: 0 yes, 1 no, 2 the session bus
# is out of reach of every bus tool, so nothing can be told. An answer that cannot be read
# counts as yes.
manager_running() {
    for name in "$@"; do
        dbus_call session org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
            NameHasOwner s "$name" "'$name'"
        case $?:$reply in
        '0:b false' | '0:(false,)') ;;
        2:*) return 2 ;;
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

status=2
if have busctl || have gdbus; then
    manager_running org.gnome.SessionManager org.kde.ksmserver org.kde.Shutdown \
        org.xfce.SessionManager org.lxqt.session
    status=$?
fi
case $status in
0)
    echo 'A session manager is running that could not be asked to log off.' >&2
    exit 1
    ;;
2)
    # The desktop's session manager may well run on the bus that could not be reached.
    if [ -n "$named" ]; then
        echo 'Neither busctl nor gdbus can reach the session bus to ask the session manager' \
            'to log off.' >&2
        exit 1
    fi
    ;;
esac
logind_terminate
