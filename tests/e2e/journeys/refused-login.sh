# Each way of refusing the login ends the program within seconds, before anything reaches the gateway
# and without the main window's closing steps (no task file is written), and frees the folder: a later
# start there logs in.
refuse_wrong_password() { type_text "yanlis"; keys Return Return; }
refuse_exit_button() { keys alt+k; }
refuse_close_box() { close_window; }

for refuse in refuse_wrong_password refuse_exit_button refuse_close_box; do
  note "case $refuse"
  folder_new
  requests_mark
  program_start
  focus "Programa Giriş"
  $refuse
  ended 5 "a refused login ($refuse)"
  expect_no_requests_since
  [ ! -s "$ART/gateway.log" ] || fail "a message reached the gateway"
  [ ! -e "$DIR/Gorev.ini" ] || fail "the refused program wrote Gorev.ini"
  starts_again
done
