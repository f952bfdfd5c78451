# Shared by the editor session tests: the editor run through hostsim's Setup under
# Wine, worked from outside with real input (xdotool), every wait bounded, and on a
# failure the windows listed and a screenshot saved. Sourced, not run.
#
# The caller sets: hostsim, wine_run, shots (screenshot folder), name (the test's).

work=$(mktemp -d "${TMPDIR:-/tmp}/trundlewick-$name.XXXXXX")
editor_pid=""
editor=""
settings_backup=""
prefix=${WINEPREFIX:-$(cd "$(dirname "$wine_run")/.." && pwd)/build/win32/wineprefix}
settings_file="$prefix/drive_c/windows/Trundlewick.ini"

# The Windows name of a Linux path (Wine's drive Z: is the root).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

list_windows() {
    echo "windows of the editor:"
    for w in $(xdotool search --classname hostsim.exe 2>/dev/null); do
        echo "  $w [$(xdotool getwindowname "$w" 2>/dev/null)] $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
    done
}

end_session() {
    # The Windows process itself, found through its window, then the starter.
    local own
    [ -n "$editor" ] && own=$(xdotool getwindowpid "$editor" 2>/dev/null) && [ -n "$own" ] && kill "$own" 2>/dev/null
    if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then kill "$editor_pid" 2>/dev/null; fi
    editor_pid=""
    if [ -n "$settings_backup" ]; then
        cp "$settings_backup" "$settings_file"
    elif [ -f "$work/.settings-absent" ]; then
        rm -f "$settings_file"
    fi
}

fail() {
    echo "FAIL: $*"
    list_windows
    mkdir -p "$shots"
    import -window root "$shots/$name.png" 2>/dev/null && echo "screenshot: $shots/$name.png"
    [ -f "$work/hostsim.log" ] && { echo "hostsim said:"; cat "$work/hostsim.log"; }
    end_session
    exit 1
}

screenshot() { mkdir -p "$shots"; import -window root "$shots/$name-$1.png" 2>/dev/null; }

# wait_until MILLISECONDS COMMAND...: true as soon as the command succeeds.
wait_until() {
    local limit=$1
    shift
    local waited=0
    until "$@"; do
        [ "$waited" -ge "$limit" ] && return 1
        sleep 0.05
        waited=$((waited + 50))
    done
}

# The visible window of the editor's process with exactly this title.
window_named() { xdotool search --onlyvisible --classname hostsim.exe 2>/dev/null | while read -r w; do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && break
done; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

editor_title() { xdotool getwindowname "$editor" 2>/dev/null; }
title_is() { [ "$(editor_title)" = "$1" ]; }

# Real key strokes to whatever has the focus, spaced beyond the input timing rules.
keys() { xdotool key --delay 60 "$@"; sleep 0.1; }

focus() {
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.15
}

focus_editor() { focus "$editor"; }

# A message box has no owner: when it goes, Wine gives no window the focus back, so
# a click on the editor's caption does, as a person's would. Clicks are spaced beyond
# the double-click time (a double click on the caption would restore the window).
last_click=0
click_caption() {
    local now
    now=$(date +%s%3N)
    [ $((now - last_click)) -lt 700 ] && sleep 0.7
    xdotool mousemove 640 8 click 1
    last_click=$(date +%s%3N)
    sleep 0.2
}

# Starts Setup on an empty show with the given settings lines.
start_editor() {
    if [ -f "$settings_file" ]; then
        settings_backup="$work/settings-backup.ini"
        cp "$settings_file" "$settings_backup"
    else
        touch "$work/.settings-absent"
    fi
    mkdir -p "$(dirname "$settings_file")"
    printf '[Trundlewick]\r\n%s' "${1:-}" >"$settings_file"
    "$wine_run" "$hostsim" --selector setup "${@:2}" >"$work/hostsim.log" 2>&1 &
    editor_pid=$!
    wait_until 30000 has_window "Quenthaven Trundlewick" || fail "the editor did not open"
    editor=$(window_named "Quenthaven Trundlewick")
    sleep 0.5
}

# The views are owned pop-ups of the editor; Wine's unmanaged windows let the editor
# come back over them in the X stacking after a dialog or a menu. Raise them again.
raise_views() {
    for w in $(xdotool search --onlyvisible --classname hostsim.exe 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && xdotool windowraise "$w" 2>/dev/null
    done
    sleep 0.1
}

# The stage view: of the editor's untitled pop-ups (its two views), the upper one.
stage_view() {
    for w in $(xdotool search --onlyvisible --classname hostsim.exe 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
        echo "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^Y=//p') $w"
    done | sort -n | head -1 | cut -d' ' -f2
}

# A click at this point of a window, spaced from the last click beyond the
# double-click time.
click_in() {
    local X Y WIDTH HEIGHT now
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    now=$(date +%s%3N)
    [ $((now - last_click)) -lt 700 ] && sleep 0.7
    xdotool mousemove $((X + $2)) $(($3 < 0 ? Y + HEIGHT + $3 : Y + $3)) click 1
    last_click=$(date +%s%3N)
    sleep 0.2
}

# Keys reach the stage once a click has gone into it: a click on the empty stage
# near its top left corner, far from the frame and its pictures. The editor takes
# the keys back only through a click of its own, on its empty lower left part.
focus_stage() {
    local stage
    stage=$(stage_view)
    [ -n "$stage" ] || fail "no stage view"
    click_in "$stage" 20 20
}
click_editor() { click_in "$editor" 200 -40; }

# A settings line's value from the settings file ("(none)" when it has none).
setting() {
    local line
    line=$(tr -d '\r' <"$settings_file" | grep -m1 "^$1=") || { echo "(none)"; return; }
    echo "${line#*=}"
}

# In the file dialog of this title: type the path into the name field and press Enter.
answer_file_dialog() {
    local title=$1 path=$2
    wait_until 10000 has_window "$title" || fail "no \"$title\" dialog"
    focus "$(window_named "$title")"
    xdotool type --delay 25 "$path"
    sleep 0.1
    keys Return
    wait_until 10000 no_window "$title" || fail "the \"$title\" dialog did not close"
    sleep 0.2
}

cancel_dialog() {
    local title=$1
    wait_until 10000 has_window "$title" || fail "no \"$title\" window"
    focus "$(window_named "$title")"
    keys Escape
    wait_until 10000 no_window "$title" || fail "the \"$title\" window did not close"
}

# A message box or question of this title answered with a key (Return, n, Escape...).
answer_box() {
    local title=$1 key=$2
    wait_until 10000 has_window "$title" || fail "no \"$title\" box"
    focus "$(window_named "$title")"
    keys "$key"
    wait_until 10000 no_window "$title" || fail "the \"$title\" box did not close"
    click_caption
}

# A menu item by keyboard: menu index from the left (File = 0) and item index from
# the top, counting only items (separators are skipped by the arrows).
menu_item() {
    local menu=$1 item=$2 steps=()
    focus_editor
    keys F10
    for ((i = 0; i < menu; i++)); do steps+=(Right); done
    steps+=(Down)
    for ((i = 0; i < item; i++)); do steps+=(Down); done
    keys "${steps[@]}" Return
    sleep 0.2
}

# Applies the run with Ctrl+Q and waits for Setup to end.
apply_and_close() {
    focus_editor
    keys ctrl+q
    wait_until 20000 sh -c "! kill -0 $editor_pid 2>/dev/null" || fail "Setup did not end after Ctrl+Q"
    wait "$editor_pid" 2>/dev/null
    editor_pid=""
}

# Bytes of a file as hex, for exact comparisons in messages.
bytes_at() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

# Two show files that hold the same show: equal bytes apart from the change stamp
# (bytes 2 and 3), which every write draws anew.
same_show() { cmp -s <(tail -c +5 "$1") <(tail -c +5 "$2") && [ "$(bytes_at "$1" 0 2)" = "$(bytes_at "$2" 0 2)" ]; }

# The message boxes of showMessage have an empty title, like the views: such a box is
# found as a window that was not there before the action.
visible_windows() { xdotool search --onlyvisible --classname hostsim.exe 2>/dev/null | sort; }
new_window() { comm -13 <(echo "$1") <(visible_windows) | head -1; }
has_new_window() { [ -n "$(new_window "$1")" ]; }
answer_new_box() {
    local before=$1 key=$2 box
    wait_until 10000 has_new_window "$before" || fail "no message box came"
    box=$(new_window "$before")
    focus "$box"
    keys "$key"
    wait_until 10000 sh -c "! xdotool search --onlyvisible --classname hostsim.exe 2>/dev/null | grep -qx $box" ||
        fail "the message box did not close"
    click_caption
}
no_new_window_for() { ! wait_until "$2" has_new_window "$1"; }
