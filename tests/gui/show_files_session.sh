#!/usr/bin/env bash
# A show built from nothing in the editor, as a person builds it: Load Picture through
# the real file dialog, the picture moved on the stage with the arrow keys, keys set
# with Enter, Blur Brush from the menu, a lock that refuses a key and is undone,
# Ctrl+S into a new file through the save dialog, New Show answering its question
# (Cancel, Yes with the save cancelled, Yes and saved), Load Show back. The file must
# be exactly the show `trundlewick build` makes of the same description, loading it
# back must give that show again, and the show Setup applies at the end must be that
# show too. Every dialog remembers the folder of its file.
#
#   show_files_session.sh HOSTSIM WINE_RUN TOOL SCREENSHOTS
set -uo pipefail
hostsim=$1 wine_run=$2 tool=$3 shots=$4
name=show_files_session
. "$(dirname "$0")/editor_session.sh"

convert -size 40x30 xc:'rgb(200,120,50)' "BMP3:$work/pic.bmp" || fail "no picture could be made"
show="$work/built.twk"

start_editor "" --setup "$(winpath "$work/new.twk")" --out "$(winpath "$work/applied.twk")"
title_is "Quenthaven Trundlewick" || fail "a new editor is titled \"$(editor_title)\""

# The picture, through the dialog, with a key at frame 0 and one at frame 30.
focus_editor
keys ctrl+l
answer_file_dialog Open "$(winpath "$work/pic.bmp")"
raise_views
# 20 pixels right and 10 down on the stage; Enter stores the key at frame 0.
focus_stage
for _ in $(seq 20); do xdotool key Right; sleep 0.03; done
for _ in $(seq 10); do xdotool key Down; sleep 0.03; done
keys Return
click_editor
for _ in $(seq 30); do xdotool key plus; sleep 0.03; done
keys Return
menu_item 3 1  # Picture > Blur Brush

# Locked, the picture takes no key at frame 60; unlocked again before the save.
menu_item 3 7  # Picture > Lock
focus_editor
for _ in $(seq 30); do xdotool key plus; sleep 0.03; done
keys Return
menu_item 3 7
screenshot built

focus_editor
keys ctrl+s
answer_file_dialog "Save As" "$(winpath "$show")"
wait_until 15000 test -s "$show" || fail "Ctrl+S wrote no show file"
wait_until 15000 title_is "Quenthaven Trundlewick - built" || fail "after the save the title is \"$(editor_title)\""

# The same show described for the tool, with the stamp the editor drew.
stamp=$(od -An -tu2 -j 2 -N 2 "$show" | tr -d ' ')
key() { echo "{\"frame\": $1, \"x\": 340, \"y\": 250, \"width\": 40, \"height\": 30, \"rotation\": 0, \"amount\": 0,
  \"ease\": {\"type\": \"Use Default\", \"speed\": 0, \"curves\": true}}"; }
picture=$(winpath "$work/pic.bmp")
cat >"$work/expected.json" <<JSON
{"stamp": $stamp, "length": 300, "videoColors": true, "softEdges": true, "background": "", "soundTrack": "",
 "pictures": [{"file": "${picture//\\/\\\\}", "effect": "blur", "tint": "#ff0000", "locked": false,
   "keys": [$(key 0), $(key 30)]}]}
JSON
"$wine_run" "$tool" build "$work/expected.json" -o "$work/expected.twk" >"$work/tool.log" 2>&1 ||
    { cat "$work/tool.log"; fail "trundlewick build failed"; }
cmp "$show" "$work/expected.twk" || {
    "$wine_run" "$tool" info --json "$show" 2>&1
    fail "the saved show is not the show trundlewick builds from the same description"
}
cp "$show" "$work/saved.twk"

# A change, then New Show: Cancel keeps everything; Yes with the save dialog
# cancelled keeps the show too; No starts the new show.
focus_editor
for _ in $(seq 30); do xdotool key plus; sleep 0.03; done
keys Return
keys ctrl+n
answer_box "New Show" Escape
title_is "Quenthaven Trundlewick - built" || fail "Cancel changed the title to \"$(editor_title)\""
focus_editor
keys ctrl+n
answer_box "New Show" y
cancel_dialog "Save As"
sleep 0.5
no_window "New Show" || fail "the question came again"
title_is "Quenthaven Trundlewick - built" || fail "a cancelled save still started a new show"
cmp -s "$show" "$work/saved.twk" || fail "the show file changed without a save"
# Yes with a save that succeeds: the changed show is in its new file, then the new
# show starts.
focus_editor
keys ctrl+n
answer_box "New Show" y
answer_file_dialog "Save As" "$(winpath "$work/again.twk")"
wait_until 15000 title_is "Quenthaven Trundlewick" || fail "after New Show the title is \"$(editor_title)\""
keys_in() { "$wine_run" "$tool" info --json "$1" 2>/dev/null | grep -c '"frame"'; }
[ "$(keys_in "$work/again.twk")" = 3 ] || fail "the show saved before New Show holds $(keys_in "$work/again.twk") keys, not 3"

# Load Show back, then Ctrl+S: the file is written again from the loaded show.
focus_editor
keys ctrl+o
answer_file_dialog Open "$(winpath "$show")"
wait_until 15000 title_is "Quenthaven Trundlewick - built" || fail "after Load Show the title is \"$(editor_title)\""
raise_views
screenshot loaded
focus_editor
keys ctrl+s
sleep 1
no_window "Save As" || fail "Ctrl+S on a loaded show asked for a name"
wait_until 15000 sh -c "! cmp -s '$show' '$work/saved.twk'" || fail "Ctrl+S did not write the loaded show"
# Only the stamp differs: the loaded show is the saved one.
same_show "$show" "$work/saved.twk" || fail "the show loaded back is not the show saved"

apply_and_close
grep -q "Setup: result 0" "$work/hostsim.log" || fail "Setup did not apply: $(cat "$work/hostsim.log")"
# What Setup applied is the show of the file, byte for byte apart from the stamp.
same_show "$work/applied.twk" "$show" || fail "the applied show is not the show of $show"
# The last file chosen in a dialog was the show's: its folder is remembered.
folder=$(winpath "$work/")
[ "$(setting InitialFolder)" = "$folder" ] || fail "InitialFolder is \"$(setting InitialFolder)\", not \"$folder\""
[ "$(setting InitialVrefnum)" = 0 ] && [ "$(setting InitialParID)" = 0 ] ||
    fail "the folder's numbers are $(setting InitialVrefnum) and $(setting InitialParID)"
end_session
rm -rf "$work"
echo "show files session: passed"
