#!/usr/bin/env bash
# What must not lose a show, worked in the editor as a person meets it: loading a
# truncated show and a file that is no show (the show, its file and the title stay),
# saving into a folder that cannot be written (the old file stays whole, a message
# comes, the show stays modified and unnamed files do not become its file; New Show
# does not go on after "Yes, save" when the save failed), a 31st
# picture (refused before any dialog), Delete Picture on the last picture and on an
# empty show.
#
#   show_file_faults_session.sh HOSTSIM WINE_RUN TOOL SCREENSHOTS
set -uo pipefail
hostsim=$1 wine_run=$2 tool=$3 shots=$4
name=show_file_faults_session
. "$(dirname "$0")/editor_session.sh"

convert -size 40x30 xc:'rgb(200,120,50)' "BMP3:$work/pic.bmp" &&
    convert -size 24x16 xc:'rgb(20,180,90)' "BMP3:$work/last.bmp" || fail "no picture could be made"
picture=$(winpath "$work/pic.bmp")
picture=${picture//\\/\\\\}
last=$(winpath "$work/last.bmp")
last=${last//\\/\\\\}
key0='{"frame": 0, "x": 100, "y": 100, "width": 40, "height": 30, "rotation": 0, "amount": 0}'
key1='{"frame": 45, "x": 300, "y": 200, "width": 40, "height": 30, "rotation": 10, "amount": 0}'
build() {  # build NAME PICTURES-JSON
    echo "{\"length\": 300, \"pictures\": [$2]}" >"$work/$1.json"
    "$wine_run" "$tool" build "$work/$1.json" -o "$work/$1.twk" >"$work/tool.log" 2>&1 ||
        { cat "$work/tool.log"; fail "trundlewick build $1 failed"; }
}
one="{\"file\": \"$picture\", \"keys\": [$key0, $key1]}"
build good "$one"
thirty=$one
for _ in $(seq 28); do thirty="$thirty, $one"; done
build thirty "$thirty, {\"file\": \"$last\", \"keys\": [$key0]}"
head -c -20 "$work/good.twk" >"$work/truncated.twk"
cp "$work/pic.bmp" "$work/picture.twk"

pictures_in() { "$wine_run" "$tool" info --json "$1" 2>/dev/null | grep -c '"file"'; }

start_editor ""
focus_editor
keys ctrl+o
answer_file_dialog Open "$(winpath "$work/good.twk")"
wait_until 15000 title_is "Quenthaven Trundlewick - good" || fail "good.twk did not load: \"$(editor_title)\""
cp "$work/good.twk" "$work/good-before.twk"

# Neither a cut-off show nor a picture replaces the show; a message says so.
for file in truncated picture; do
    focus_editor
    keys ctrl+o
    before=$(visible_windows)
    answer_file_dialog Open "$(winpath "$work/$file.twk")"
    answer_new_box "$before" Return
    title_is "Quenthaven Trundlewick - good" || fail "loading $file.twk changed the title to \"$(editor_title)\""
done
# The show is still good.twk's, and good.twk is still its file: Ctrl+S writes it there.
focus_editor
keys ctrl+s
wait_until 15000 sh -c "! cmp -s '$work/good.twk' '$work/good-before.twk'" || fail "Ctrl+S did not write good.twk"
same_show "$work/good.twk" "$work/good-before.twk" || fail "a refused load changed the show"
cmp -s "$work/truncated.twk" <(head -c -20 "$work/good-before.twk") || fail "the truncated file was written"

# A folder that cannot be written, holding the show's file.
ro="$work/readonly"
mkdir -p "$ro"
readonly_kind="a read-only file system"
if mount -t tmpfs -o size=1m tmpfs "$ro" 2>/dev/null; then
    cp "$work/good.twk" "$ro/old.twk"
    mount -o remount,ro "$ro" 2>/dev/null || readonly_kind=""
else
    readonly_kind=""
fi
if [ -z "$readonly_kind" ]; then
    # No mounting here: a folder in the temporary file's place refuses the save.
    mountpoint -q "$ro" && umount -l "$ro"
    cp "$work/good.twk" "$ro/old.twk"
    mkdir "$ro/old.twk.new"
    readonly_kind="a folder where the temporary file goes"
fi
echo "unwritable save: $readonly_kind"
cp "$ro/old.twk" "$work/old-before.twk"
# Lazily: the file dialog may still have the folder as its current one.
unmount_ro() { mountpoint -q "$ro" && umount -l "$ro"; }

focus_editor
keys ctrl+o
answer_file_dialog Open "$(winpath "$ro/old.twk")"
wait_until 15000 title_is "Quenthaven Trundlewick - old" || { unmount_ro; fail "old.twk did not load"; }
focus_editor
for _ in $(seq 20); do xdotool key plus; sleep 0.03; done
keys Return  # a new key: the show is modified
before=$(visible_windows)
keys ctrl+s
answer_new_box "$before" Return
cmp -s "$ro/old.twk" "$work/old-before.twk" || { unmount_ro; fail "the failed save changed the old file"; }
[ -f "$ro/old.twk.new" ] && { unmount_ro; fail "the failed save left its temporary file"; }
# Save Show to a new name in the same folder fails too and names nothing.
menu_item 0 3  # File > Save Show
before=$(visible_windows)
answer_file_dialog "Save As" "$(winpath "$ro/new.twk")"
answer_new_box "$before" Return
[ -e "$ro/new.twk" ] && { unmount_ro; fail "a failed save left new.twk"; }
title_is "Quenthaven Trundlewick - old" || { unmount_ro; fail "a failed save named the show \"$(editor_title)\""; }
# Still modified: New Show asks first. "Yes, save" with a save that fails does not
# go on: the show stays, named and modified, so the question comes again.
focus_editor
before=$(visible_windows)
keys ctrl+n
answer_box "New Show" y
answer_file_dialog "Save As" "$(winpath "$ro/other.twk")"
answer_new_box "$before" Return
[ -e "$ro/other.twk" ] && { unmount_ro; fail "a failed save left other.twk"; }
title_is "Quenthaven Trundlewick - old" || { unmount_ro; fail "New Show went on after a failed save: \"$(editor_title)\""; }
focus_editor
keys ctrl+n
answer_box "New Show" Escape
unmount_ro

# Thirty pictures: the last one kept (No), deleted, then the one before it, now the last. The
# unsaved show is given up (No to the question).
focus_editor
keys ctrl+o
answer_box "New Show" n
answer_file_dialog Open "$(winpath "$work/thirty.twk")"
wait_until 15000 title_is "Quenthaven Trundlewick - thirty" || fail "thirty.twk did not load"
focus_editor
before=$(visible_windows)
keys ctrl+l
answer_new_box "$before" Return
no_window Open || fail "Load Picture opened its dialog on a full show"
focus_editor
for _ in $(seq 29); do xdotool key Next; sleep 0.03; done  # Page Down: the next picture
# No to "Are you sure?" keeps it: of the three questions, two delete.
menu_item 1 7  # Edit > Delete Picture
answer_box "Delete Picture" n
menu_item 1 7
answer_box "Delete Picture" y
menu_item 1 7
answer_box "Delete Picture" y
focus_editor
cp "$work/thirty.twk" "$work/thirty-before.twk"
keys ctrl+s
wait_until 15000 sh -c "! cmp -s '$work/thirty.twk' '$work/thirty-before.twk'" || fail "Ctrl+S did not write thirty.twk"
[ "$(pictures_in "$work/thirty.twk")" = 28 ] || fail "after two deletes thirty.twk holds $(pictures_in "$work/thirty.twk") pictures"
"$wine_run" "$tool" info --json "$work/thirty.twk" 2>/dev/null | grep -q 'last\.bmp' && fail "the last picture was not the one deleted"

# An empty show: Delete Picture asks nothing and deletes nothing.
focus_editor
keys ctrl+n
wait_until 15000 title_is "Quenthaven Trundlewick" || fail "New Show did not start a new show"
menu_item 1 7
sleep 1
no_window "Delete Picture" || fail "Delete Picture asked on an empty show"
screenshot empty

apply_and_close
grep -q "Setup: result 0" "$work/hostsim.log" || fail "Setup did not apply: $(cat "$work/hostsim.log")"
end_session
rm -rf "$work"
echo "show file faults session: passed"
