#!/bin/sh
# Logs the user off: asks the desktop's own session manager (chosen by XDG_CURRENT_DESKTOP,
# which only picks among the fixed commands below), and when there is none or it refuses, has
# systemd-logind end this session. Takes no arguments and reads no input.

have() {
    command -v "$1" >/dev/null 2>&1
}

# session_call DEST PATH INTERFACE METHOD [SIGNATURE ARG GDBUS_ARG]
session_call() {
    if have busctl && busctl --user call "$1" "$2" "$3" "$4" ${5:+"$5"} ${6:+"$6"}; then
        return 0
    fi
    have gdbus &&
        gdbus call --session --dest "$1" --object-path "$2" --method "$3.$4" \
            ${7:+"$7"} >/dev/null
}

gnome_logout() {
    # 1: no confirmation dialog of the session manager's own
    session_call org.gnome.SessionManager /org/gnome/SessionManager \
        org.gnome.SessionManager Logout u 1 "uint32 1"
}

kde_logout() {
    session_call org.kde.Shutdown /Shutdown org.kde.Shutdown logout
}

desktop_logout() {
    # The desktop names, split at ":" and never expanded as file names.
    saved_ifs=$IFS
    IFS=:
    set -f
    # shellcheck disable=SC2086
    set -- $XDG_CURRENT_DESKTOP
    set +f
    IFS=$saved_ifs
    for desktop in "$@"; do
        case $desktop in
        GNOME | GNOME-Classic | GNOME-Flashback | Unity | X-Cinnamon | Cinnamon | MATE)
            gnome_logout && return 0
            ;;
        KDE)
            kde_logout && return 0
            ;;
        XFCE)
            have xfce4-session-logout && xfce4-session-logout --logout && return 0
            ;;
        LXQt)
            have lxqt-leave && lxqt-leave --logout && return 0
            ;;
        esac
    done
    return 1
}

# The object path of the caller's own session ("auto": this session, else the user's display
# session), checked before it is used.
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

logind_terminate() {
    if have busctl; then
        reply=$(busctl --system call org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.login1.Manager GetSession s auto) &&
            reply=${reply#o \"} && session=$(own_session "${reply%\"}") &&
            busctl --system call org.freedesktop.login1 "$session" \
                org.freedesktop.login1.Session Terminate &&
            return 0
    fi
    if have gdbus; then
        reply=$(gdbus call --system --dest org.freedesktop.login1 \
            --object-path /org/freedesktop/login1 \
            --method org.freedesktop.login1.Manager.GetSession auto) &&
            reply=${reply#*\'} && session=$(own_session "${reply%%\'*}") &&
            gdbus call --system --dest org.freedesktop.login1 --object-path "$session" \
                --method org.freedesktop.login1.Session.Terminate >/dev/null &&
            return 0
    fi
    loginctl terminate-session auto
}

desktop_logout && exit 0
logind_terminate
