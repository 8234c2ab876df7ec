# A task added with the keyboard alone (the picker's Tab order, Enter on "Tamam") for the present moment fires
# at the next tick while the user types on in the compose box: its bulk-send window opens by itself, takes
# the keyboard with the focus in its list, and the Enter and letters typed meanwhile send nothing. The
# user then sends with the focused button; the task is done.
folder_new
program_start
login
main_recipients "0532 111 22 33"
main_message "Görev"
focus "SMS Gönder"
main=$WIN
keys alt+e
# The picker has no caption: it is the window that takes the keyboard from the main window.
wait_for "no date and time picker" '[ "$(xdotool getactivewindow)" != "$main" ]'
picker=$(xdotool getactivewindow)
sleep 0.15
requests_mark
keys Tab Tab Return # the date, the time, then Enter on "Tamam"
wait_for "the picker did not close" '! xdotool getwindowname "$picker" >/dev/null 2>&1 || [ "$(xdotool getactivewindow)" = "$main" ]'

note "the user types on; the task's window comes up by itself and takes the keyboard"
WIN=$main
main_click 60 960 7665 1665
keys End
type_text " devam"
wait_for "the task's bulk-send window did not take the keyboard" \
  '[ -n "$(window_id "Toplu Mesaj Gönder")" ] && [ "$(xdotool getactivewindow)" = "$(window_id "Toplu Mesaj Gönder")" ]'
keys Return a Return KP_Enter
sleep 1
absent "UYARI"
expect_no_requests_since

focus "Toplu Mesaj Gönder"
keys Tab Return # "SMS Gönder"
answer_box UYARI
expect_messages 1 $'^DISTRIBUTED\t00905321112233\tGorev - Velontra Ltd\\.$'
focus "Toplu Mesaj Gönder"
keys Tab Return # "Çı&kış"
gone "Toplu Mesaj Gönder"
main_exit
expect_tasks ""
