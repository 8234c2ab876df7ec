# The settings window: a new sender name is stored in sms.ini and signs the next message; a changed
# program password is stored as a hash and lets the next start in, typed in another letter case.
folder_new
program_start
login
focus "SMS Gönder"
first_hash=$(sql "SELECT Password FROM SabitBilgiler")
keys alt+a
press "Ayarlar" 1452 4410 2388 315 # the sender name box
keys ctrl+a
type_text "Yeni Gönderen"
keys alt+a # "K&aydet"
wait_for "sms.ini did not get the new sender name" '[ "$(ini_get "$DIR/sms.ini" Sender Name)" = "Yeni Gönderen" ]'

keys alt+d # "Şifre &Değiştir"
focus "Programa Giriş"
type_text "velontra"
keys Return
type_text "Gizli1"
keys Return
type_text "Gizli1"
keys Return space # Enter reaches "&Tamam", which Space presses
gone "Programa Giriş"
hash=$(sql "SELECT Password FROM SabitBilgiler")
[ -n "$hash" ] && [ "$hash" != "$first_hash" ] || fail "the new password was not stored"
case "$hash" in *Gizli1* | *GIZLI1* | *GİZLİ1*) fail "the password is stored in the clear: $hash" ;; esac
focus "Ayarlar"
keys alt+k
gone "Ayarlar"

main_recipients "0532 111 22 33"
main_message "İmza"
main_send
expect_messages 1 $'^DISTRIBUTED\t00905321112233\tImza - Yeni Gonderen$'
main_exit

note "restart with the new password typed in capitals"
program_start
login "GIZLI1"
main_exit
