#!/usr/bin/env bash
# Runs a command on an X display of its own: Xvfb, with the openbox window
# manager on it so that windows are framed, mapped and placed as on a desktop.
# Both are ended afterwards, whatever the command did. Exits with the command's
# status, or 1 when the display cannot be started.
# Usage: with-virtual-display.sh command [arguments...]
set -uo pipefail

startup_timeout=10 # seconds, for each of Xvfb and openbox

fail()
{
    echo "with-virtual-display: $*" >&2
    exit 1
}

[ $# -gt 0 ] || fail "usage: $0 command [arguments...]"
for program in Xvfb openbox xprop setpriv; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/install-deps.sh installs it)"
done

work="$(mktemp -d)" || fail "cannot make a temporary folder"
xvfb_pid=""
openbox_pid=""
command_pid=""

stop()
{
    local pid
    for pid in "$command_pid" "$openbox_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# run in the background only: the job becomes the program, which gets a signal
# should this script be killed outright (a test runner's timeout), so that no
# display outlives it
child()
{
    exec setpriv --pdeathsig TERM "$@"
}

show_log()
{
    [ -s "$1" ] && sed 's/^/    /' "$1" >&2
}

# Displays from 99 up: below that are desktops, and JUCE's default (:0), which
# tests without a display of their own would reach while this one runs.
first_display=99
last_display=199

# starts Xvfb on display $1; succeeds once it accepts clients
start_xvfb()
{
    : >"$work/display"
    child Xvfb ":$1" -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!

    local i ready
    for ((i = 0; i < startup_timeout * 20; ++i)); do
        # read succeeds only once the whole line, with its newline, is there
        read -r ready <"$work/display" && [ "$ready" = "$1" ] && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || { wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""; return 1; }
        sleep 0.05
    done
    return 2
}

display=""
for ((n = first_display; n <= last_display; ++n)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    start_xvfb "$n"
    case $? in
        0) display=$n; break ;;
        1) continue ;; # taken meanwhile by another server
        *) show_log "$work/xvfb.log"; fail "Xvfb did not report display :$n ready within ${startup_timeout} s" ;;
    esac
done
[ -n "$display" ] || { show_log "$work/xvfb.log"; fail "Xvfb could not start on any display from :$first_display to :$last_display"; }
export DISPLAY=":$display"

child openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!

# an EWMH window manager announces itself on the root window once it manages it
for ((i = 0; i < startup_timeout * 20; ++i)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$openbox_pid" 2>/dev/null || { show_log "$work/openbox.log"; openbox_pid=""; fail "openbox exited on display $DISPLAY before it was ready"; }
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
    || { show_log "$work/openbox.log"; fail "openbox did not start managing display $DISPLAY within ${startup_timeout} s"; }

# in the background, so that a signal to this script ends the command too
child "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
