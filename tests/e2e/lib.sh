# Shared helpers of the end-to-end journeys; sourced by tests/e2e/run, which sets BUILD, ART and WORK and
# starts the virtual screen. A journey is a file journeys/NAME.sh that uses only what is defined here.
#
# Conventions: every helper fails the journey (fail) instead of returning an error, so that a journey reads
# as a list of steps. Waits poll; none sleeps longer than a moment. Places given to click are in twips
# (15 to a pixel), relative to the window's client area, as the windows are designed.

: "${E2E_TIMEOUT:=15}" # seconds a window, a file or an end may take before the journey fails

PORT=""
DIR=""
PID=""
STATUS=""
gateway_pid=""
starts=0
declare -a program_pids=()

fail() {
  echo "e2e[$JOURNEY]: FAILED: $*" >&2
  exit 1
}

note() { echo "e2e[$JOURNEY]: $*"; }

# Polls a command until it succeeds; fails the journey with MESSAGE after SECONDS.
# Usage: wait_until SECONDS MESSAGE command...
wait_until() {
  local seconds=$1 message=$2
  shift 2
  local end=$(($(now_ms) + seconds * 1000))
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || fail "$message"
    sleep 0.05
  done
}

# Polls a condition (shell text, evaluated anew each time) for E2E_TIMEOUT seconds; fails with MESSAGE.
# Usage: wait_for MESSAGE 'condition'
wait_for() {
  local message=$1 condition=$2
  local end=$(($(now_ms) + E2E_TIMEOUT * 1000))
  until eval "$condition"; do
    [ "$(now_ms)" -lt "$end" ] || fail "$message"
    sleep 0.05
  done
}

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

twips() { echo $((($1 + 7) / 15)); }

# ---- the gateway simulator

# Starts a simulator of its own on a free port (PORT); extra arguments go to it (--fail-packet 1, ...).
# Messages go to $ART/gateway.log, every request to $ART/requests.log.
gateway_start() {
  "$BUILD/velontra-gateway" --port 0 --log "$ART/gateway.log" --headers "$ART/requests.log" "$@" \
    >"$WORK/gateway.out" 2>&1 &
  gateway_pid=$!
  wait_until "$E2E_TIMEOUT" "the gateway simulator did not start" grep -q "listening on" "$WORK/gateway.out"
  PORT=$(sed -n 's/.*listening on \([0-9]*\).*/\1/p' "$WORK/gateway.out")
  [ -n "$PORT" ] || fail "the gateway simulator gave no port"
}

# The message lines the simulator holds (method, number, text; tab-separated).
gateway_messages() { cat "$ART/gateway.log" 2>/dev/null || true; }

# Fails unless the simulator holds exactly COUNT message lines matching the extended regex PATTERN.
expect_messages() {
  local count=$1 pattern=$2 n
  n=$(gateway_messages | grep -cE -- "$pattern" || true)
  [ "$n" -eq "$count" ] || fail "expected $count messages like '$pattern' at the gateway, found $n:
$(gateway_messages)"
}

# ---- program folders

# Makes a fresh program folder DIR (under WORK) holding the executable, the template and an sms.ini that
# points at this journey's simulator. Options: --no-template, --sender NAME (the sms.ini sender name).
folder_new() {
  local template=1 sender="Velontra Ltd."
  while [ $# -gt 0 ]; do
    case "$1" in
      --no-template) template=0 ;;
      --sender) sender=$2; shift ;;
      *) fail "folder_new: unknown option $1" ;;
    esac
    shift
  done
  [ -n "$PORT" ] || gateway_start
  DIR=$(mktemp -d "$WORK/folder.XXXXXX")
  cp "$BUILD/velontra" "$DIR/"
  [ "$template" -eq 1 ] && cp "$BUILD/startup.mdx" "$DIR/"
  cat >"$DIR/sms.ini" <<EOF
[Gateway]
WSAdresi=http://127.0.0.1:$PORT/Service1.asmx
SMSSunucu=127.0.0.1:$PORT
[Sender]
Name=$sender
EOF
}

sql() { sqlite3 -batch -noheader "$DIR/startup.mdb" "$1"; }

# Fails unless the query gives exactly EXPECTED (rows joined by newlines, columns by "|").
expect_sql() {
  local query=$1 expected=$2 got
  got=$(sql "$query") || fail "the query failed: $query"
  [ "$got" = "$expected" ] || fail "startup.mdb: $query
  expected: $expected
  found:    $got"
}

# The value of KEY in [SECTION] of an INI file, as written.
ini_get() {
  awk -v s="[$2]" -v k="$3" '
    /^\[/ { in_s = ($0 == s); next }
    in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$1"
}

# ---- the program

# Starts DIR/velontra with the given arguments (PID). --as-other-user runs it as nobody, for whom a
# folder of root's is read-only.
program_start() {
  local runner=()
  if [ "${1:-}" = "--as-other-user" ]; then
    shift
    if [ "$(id -u)" -eq 0 ]; then
      mkdir -p "$WORK/runtime-other" && chown 65534:65534 "$WORK/runtime-other" && chmod 700 "$WORK/runtime-other"
      runner=(env XDG_RUNTIME_DIR="$WORK/runtime-other" setpriv --reuid=65534 --regid=65534 --clear-groups --)
    fi
  fi
  starts=$((starts + 1))
  {
    echo "---- start $starts: velontra $*"
  } >>"$ART/program.out"
  "${runner[@]}" "$DIR/velontra" "$@" >>"$ART/program.out" 2>&1 &
  PID=$!
  program_pids+=("$PID")
}

running() { kill -0 "$PID" 2>/dev/null; }

# Waits until the program has ended (STATUS: its exit status). A crash fails the journey; so does an end
# that takes longer than SECONDS (default E2E_TIMEOUT).
ended() {
  local seconds=${1:-$E2E_TIMEOUT} why=${2:-}
  local end=$(($(now_ms) + seconds * 1000))
  while running; do
    [ "$(now_ms)" -lt "$end" ] || fail "the program still runs ${seconds}s after ${why:-the step that ends it}"
    sleep 0.1
  done
  STATUS=0
  wait "$PID" || STATUS=$?
  [ "$STATUS" -lt 128 ] || fail "the program died of signal $((STATUS - 128)) (see $ART/program.out)"
}

# Fails when the program has ended.
alive() { running || fail "the program ended unexpectedly${1:+ $1} (see $ART/program.out)"; }

# ---- windows

# The id of the visible window titled exactly TITLE, or nothing.
window_id() { { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | tail -1; }

# Waits for the visible window titled TITLE; WIN is its id.
wait_window() {
  local title=$1 end=$(($(now_ms) + E2E_TIMEOUT * 1000)) id=""
  while :; do
    id=$(window_id "$title")
    [ -n "$id" ] && break
    running || fail "the program ended while waiting for the window \"$title\" (see $ART/program.out)"
    [ "$(now_ms)" -lt "$end" ] || fail "no window \"$title\""
    sleep 0.05
  done
  WIN=$id
}

# Waits for the visible window titled TITLE and gives it the keyboard; WIN is its id.
focus() {
  local title=$1 end=$(($(now_ms) + E2E_TIMEOUT * 1000)) id
  wait_window "$title"
  id=$WIN
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && return
  while [ "$(xdotool getactivewindow 2>/dev/null)" != "$id" ]; do
    xdotool windowactivate "$id" 2>/dev/null || true
    [ "$(now_ms)" -lt "$end" ] || fail "the window \"$title\" does not take the keyboard"
    sleep 0.05
  done
  sleep 0.15 # the toolkit's own focus handling follows the window manager's
}

# Waits until no visible window is titled TITLE.
gone() {
  local gone_title=$1
  wait_for "the window \"$1\" is still open" '[ -z "$(window_id "$gone_title")" ]'
}

# Fails when a window titled TITLE shows now.
absent() {
  [ -z "$(window_id "$1")" ] || fail "the window \"$1\" opened"
}

type_text() { xdotool type --delay 12 -- "$1"; }
keys() { xdotool key --delay 25 "$@"; }

# Clicks at a design place (twips) of the active window WIN; Y_OFFSET pixels are added to the height
# (a menu bar above the client area).
click_at() {
  local x y
  x=$(twips "$1")
  y=$(($(twips "$2") + ${3:-0}))
  xdotool mousemove --window "$WIN" "$x" "$y" click 1
  sleep 0.1
}

# Clicks the middle of a control designed at LEFT TOP WIDTH HEIGHT (twips) in the active window.
click_control() { click_at $(($1 + $3 / 2)) $(($2 + $4 / 2)) "${5:-0}"; }

# A message box titled TITLE (default "UYARI"): waits for it and answers with Enter.
answer_box() {
  focus "${1:-UYARI}"
  keys Return
  gone "${1:-UYARI}"
}

shot() { import -window root "$ART/$1.png" 2>/dev/null || true; }

# ---- the main window and the login

# Logs in with PASSWORD (default: the initial password) and waits for the main window (which a window
# opened at start, such as a command line's, may cover).
login() {
  focus "Programa Giriş"
  type_text "${1:-velontra}"
  keys Return Return
  gone "Programa Giriş"
  wait_window "SMS Gönder"
  main_menu_offset >/dev/null
}

# The main window's menu bar height, taken at the login, while the task panel is closed: the window is
# the menu bar above the panel's top, its title strip and the status bar.
MAIN_MENU_OFFSET=""
main_menu_offset() {
  if [ -z "$MAIN_MENU_OFFSET" ]; then
    local h
    h=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    MAIN_MENU_OFFSET=$((h - $(twips 4215) - $(twips 285)))
  fi
  echo "$MAIN_MENU_OFFSET"
}

# Clicks a control of the main window (design place in twips); the main window must be active.
main_click() { click_control "$1" "$2" "$3" "$4" "$(main_menu_offset)"; }

main_recipients() { # replaces the recipients box's text
  focus "SMS Gönder"
  main_click 780 480 5985 372
  keys ctrl+a
  type_text "$1"
}

main_message() { # replaces the compose box's text
  focus "SMS Gönder"
  main_click 60 960 7665 1665
  keys ctrl+a BackSpace
  type_text "$1"
}

main_open_address_book() {
  focus "SMS Gönder"
  main_click 6810 480 855 405
  focus "AJANDA"
}

main_open_wizard() {
  focus "SMS Gönder"
  xdotool mousemove --window "$WIN" 40 "$(($(main_menu_offset) / 2))" click 1
  sleep 0.3
  keys Down Return
  focus "Excel ile Mesaj Gönderimi"
}

# From the main window: "SMS Gönder", then send in the bulk-send window, confirm, close it.
main_send() {
  focus "SMS Gönder"
  keys alt+g
  bulk_send
}

# In the open bulk-send window: send, answer the result, close the window.
bulk_send() {
  focus "Toplu Mesaj Gönder"
  keys alt+g
  answer_box UYARI
  focus "Toplu Mesaj Gönder"
  keys alt+k
  gone "Toplu Mesaj Gönder"
}

# Ends the program from its main window and waits for the end.
main_exit() {
  focus "SMS Gönder"
  keys alt+k
  ended "$E2E_TIMEOUT" "\"Çı&kış\" in the main window"
}

# The instance lock is free and the folder works: a new start reaches the main window and ends.
starts_again() {
  program_start
  login "${1:-velontra}"
  main_exit
}

# The window manager's close of the active window (its close box; Alt+F4 in openbox).
close_window() { keys alt+F4; }

# Marks how far the simulator's request log has grown, for expect_no_requests_since.
requests_mark() { MARK=$(stat -c %s "$ART/requests.log" 2>/dev/null || echo 0); }
expect_no_requests_since() {
  local now
  now=$(stat -c %s "$ART/requests.log" 2>/dev/null || echo 0)
  [ "$now" -eq "$MARK" ] || fail "the gateway was reached:
$(tail -c +$((MARK + 1)) "$ART/requests.log")"
}

# Gives the window titled TITLE the keyboard and clicks the middle of its control designed at LEFT TOP
# WIDTH HEIGHT (twips).
press() {
  focus "$1"
  shift
  click_control "$@"
}

# ---- the address book ("AJANDA")

# In the open address book, with the focus in the Ad box: types a contact and saves it with F3.
ajanda_add() {
  local before
  before=$(sql "SELECT count(*) FROM Ajanda")
  focus "AJANDA"
  type_text "$1"
  keys Return
  type_text "$2"
  keys Return
  type_text "$3"
  keys F3
  wait_for "F3 stored no contact \"$1 $2\"" '[ "$(sql "SELECT count(*) FROM Ajanda")" -eq $((before + 1)) ]'
  alive "after F3 in the address book"
}
ajanda_check_all() { press "AJANDA" 30 6660 1215 540; }            # "Tümü İşaretli"
ajanda_send_checked() { press "AJANDA" 5724 6660 1965 540; gone "AJANDA"; } # "Seçilenlere Mesaj Gönder"
ajanda_switch_view() { press "AJANDA" 4248 6660 1305 540; }        # "Kullanıcı Grupları" / "Kullanıcı İşlemleri"
ajanda_add_to_group() { press "AJANDA" 2772 6668 1305 525; }       # "Seçilenleri Gruba Ekle "
ajanda_check_members() { press "AJANDA" 7570 960 1335 480; }       # "Tümü işaretli" of the group panel
ajanda_send_group() { press "AJANDA" 7570 210 1335 600; gone "AJANDA"; } # "Gruba Mesaj Gönder"
ajanda_new_group() {                                                # "Yeni &Grup", in the group view
  focus "AJANDA"
  keys alt+g
  focus "Yeni Grup"
  type_text "$1"
  keys Return
  gone "Yeni Grup"
}

# ---- the spreadsheet wizard ("Excel ile Mesaj Gönderimi"); places are the pages' (at 75, 15) plus their own

WIZARD="Excel ile Mesaj Gönderimi"
wizard_next() { # "İleri >>" (or "Gönder") of page $1
  case "$1" in
    0) press "$WIZARD" 7095 5070 1125 435 ;;
    1) press "$WIZARD" 6615 4935 1125 435 ;;
    2) press "$WIZARD" 6555 2370 1125 405 ;;
    3) press "$WIZARD" 6735 5055 1125 435 ;;
  esac
}

# Page 0: picks the workbook FILE in the file chooser.
wizard_choose_file() {
  press "$WIZARD" 4335 5115 405 345
  focus "Excel dosyanızı seçiniz..."
  type_text "$1"
  keys Return
  gone "Excel dosyanızı seçiniz..."
}

# Page 1: picks column number N (1 is A) in the drop-down list of first names, surnames or numbers.
wizard_column() {
  local top
  case "$1" in
    ad) top=1215 ;;
    soyad) top=1575 ;;
    gsm) top=1935 ;;
  esac
  press "$WIZARD" 5085 "$top" 1185 315
  sleep 0.2
  local downs=()
  for ((i = 0; i < $2; i++)); do downs+=(Down); done
  keys Home "${downs[@]}" Return
  sleep 0.2
}

# Page 2: types the template.
wizard_template() {
  press "$WIZARD" 165 495 5025 1965
  type_text "$1"
}

# ---- scheduled tasks

# "Görevlere &Ekle" with the date DD.MM.YYYY and the time HH:MM:SS typed into the picker; without
# them the picker's own (the present moment) stand.
main_add_task() {
  focus "SMS Gönder"
  local main=$WIN
  keys alt+e
  # The picker has no caption: it is the window that takes the keyboard from the main window.
  wait_for "no date and time picker" '[ "$(xdotool getactivewindow)" != "$main" ]'
  WIN=$(xdotool getactivewindow)
  sleep 0.15
  # Each field opens with its first part selected; a full part hands on to the next one, and Tab
  # leaves a field from its last part.
  if [ -n "${1:-}" ]; then
    type_text "${1//[.]/}"
    keys Tab
    [ -n "${2:-}" ] && type_text "${2//[:]/}"
  fi
  click_control 270 480 1725 405 # "Tamam"
  wait_for "the picker did not close" '! xdotool getwindowname "$WIN" >/dev/null 2>&1 || [ "$(xdotool getactivewindow)" = "$main" ]'
}

# The task rows of the program folder's Gorev.ini as "date time message recipients", one a line.
tasks() {
  [ -f "$DIR/Gorev.ini" ] || fail "no Gorev.ini"
  awk -F '\t' 'NR > 3 && $0 != "end" { print $2 " " $3 " " $4 " " $5 }' "$DIR/Gorev.ini"
}

expect_tasks() {
  local got
  got=$(tasks)
  [ "$got" = "$1" ] || fail "Gorev.ini
  expected: $1
  found:    $got"
}
